/*
 * Chooses the mask texture a material blends through and passes blend settings on to it. Start
 * fetches the material and creates one mask texture; events then copy images into that texture,
 * write uniforms or store adjustments. MattingBlend weighs the stored adjustments on each update
 * to pick its own mask or the scene's shared one, while MattingBlendLegacy binds its own at start.
 */
#include "compositing/matting_blend.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "compositing/dilate_erode.h"
#include "engine/render/texture_trace.h"
#include "foundation/event.h"
#include "foundation/value_lists.h"

namespace fxkit {

namespace {

constexpr const char* kTag = "KX_EFFECT_TAG MattingBlend";
constexpr std::string_view kMaskKey = "segMask";
constexpr std::string_view kBlendModeKey = "blend_mode";
constexpr std::string_view kPreviewColourKey = "preview_color";
constexpr const char* kMaskParam = "u_mattingmask";
constexpr const char* kMaskTexture = "mattingMaskDirect";

constexpr std::array<std::string_view, 3> kLegacyKeys{kMaskKey, kBlendModeKey, kPreviewColourKey};
constexpr std::array<std::string_view, 3> kAdjustmentKeys{"erode_dilate_kernel_size", "blur_kernel_size",
                                                          "enable_reverse"};
constexpr double kNeutral = 0.001;

}  // namespace

// Has to run before copyMask, which dereferences mask_ unchecked. Users of material_ test it for
// null instead.
void MattingBlendBase::takeMaterial(HostComponent& hc) {
  material_ = meshMaterial(hc.entity());
  mask_ = hc.scene().render().textures().create({.name = kMaskTexture});
}

void MattingBlendBase::copyMask(HostComponent& hc, const Value& image) {
  const ImageBuffer* img = image.asImage();
  if (!img || img->width <= 0 || img->height <= 0) {
    hc.log().error(kTag, std::string("\"segMask\": an image of at least one pixel, not ") +
                             (img ? "an empty image" : std::string("a ") + kindName(image.kind())) +
                             "; the mask is kept");
    return;
  }
  storeImage(hc.scene().render().textures(), hc.scene().trace(), *mask_, *img, kMaskKey);
}

void MattingBlendBase::refuse(HostComponent& hc, std::string_view key, std::string_view wanted, const Value& v) {
  hc.log().error(kTag, "\"" + std::string(key) + "\": " + std::string(wanted) + ", not " + valueDescription(v) +
                           "; what was set before stays");
}

// True means the key was consumed, even when its value was refused or no material is there to take
// it.
bool MattingBlendBase::blendEvent(HostComponent& hc, const Event& e) {
  if (e.keyIs(kBlendModeKey)) {
    if (auto v = e.finite(1)) {
      if (material_) material_->setFloat("u_blendMode", *v);
    } else {
      refuse(hc, kBlendModeKey, "a finite number", e.arg(1));
    }
    return true;
  }
  if (e.keyIs(kPreviewColourKey)) {
    if (auto c = colourArg(e.arg(1))) {
      if (material_) material_->setVec4("u_previewColor", *c);
    } else {
      refuse(hc, kPreviewColourKey, "a colour of four finite numbers", e.arg(1));
    }
    return true;
  }
  return false;
}

const ClassInfo& MattingBlend::classInfo() {
  static const ClassInfo info = [] {
    ClassInfo i{"SeekModeScript"};
    i.eventKeys = eventKeysOf(kLegacyKeys);
    for (const std::string& k : eventKeysOf(kAdjustmentKeys)) i.eventKeys.push_back(k);
    return i;
  }();
  return info;
}

void MattingBlend::onStart(HostComponent& hc) { takeMaterial(hc); }

// The kernel's sign is dropped before the test but blur's is not: a kernel of -2 ends neutrality,
// a blur of -2 does not. Reverse acts as a switch that turns on at 0.5.
bool MattingBlend::neutral() const {
  // Before its event an adjustment counts as 0.
  return std::abs(kernel_.value_or(0)) < kNeutral && reverse_.value_or(0) < 0.5 && blur_.value_or(0) < kNeutral;
}

void MattingBlend::onUpdate(HostComponent& hc, double) {
  if (!material_) return;
  // Choosing again on each update lets a changed adjustment show without an event touching the
  // material. When there is no shared texture, neither branch binds and the previous binding
  // stays.
  if (neutral()) {
    material_->setTexture(kMaskParam, mask_);
  } else if (TexturePtr shared = hc.scene().sharedTexture(kMattingMaskName)) {
    material_->setTexture(kMaskParam, shared);
  }
}

void MattingBlend::onEvent(HostComponent& hc, const Event& e) {
  if (e.keyIs(kMaskKey)) {
    // Outside neutral the image is dropped, not queued, so after a return to neutral the mask
    // shows its older contents until another image arrives.
    if (neutral()) copyMask(hc, e.arg(1));
    return;
  }
  // Runs parallel to kAdjustmentKeys: index 1 pairs "blur_kernel_size" with blur_. Reordering one
  // array alone would store values in the wrong member.
  static constexpr std::array<std::optional<double> MattingBlend::*, 3> kStores{
      &MattingBlend::kernel_, &MattingBlend::blur_, &MattingBlend::reverse_};
  for (std::size_t i = 0; i < kAdjustmentKeys.size(); ++i)
    if (e.keyIs(kAdjustmentKeys[i])) {
      if (auto v = e.finite(1))
        this->*kStores[i] = *v;
      else
        refuse(hc, kAdjustmentKeys[i], "a finite number", e.arg(1));
      return;
    }
  blendEvent(hc, e);
}

const ClassInfo& MattingBlendLegacy::classInfo() {
  static const ClassInfo info{"SeekModeScript", {}, {}, eventKeysOf(kLegacyKeys)};
  return info;
}

void MattingBlendLegacy::onStart(HostComponent& hc) {
  takeMaterial(hc);
  // Binding once is enough, since copyMask refills this same texture object.
  if (material_) material_->setTexture(kMaskParam, mask_);
}

void MattingBlendLegacy::onEvent(HostComponent& hc, const Event& e) {
  if (e.keyIs(kMaskKey)) return copyMask(hc, e.arg(1));
  blendEvent(hc, e);
}

}  // namespace fxkit
