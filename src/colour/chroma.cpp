/*
 * Feeds a chroma-key material from events, with a shared base for the colour and two controllers
 * that add their own sliders. The start step has to find the mesh material first; until it has,
 * events are dropped and nothing is stored. After that, an accepted value goes into the
 * controller's field and the material parameter together, so a later start step resends the
 * current state. The newer controller works from one slider table, while the older one handles its
 * two keys by hand and computes an extra parameter from each.
 */
#include "colour/chroma.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/render/texture_trace.h"
#include "foundation/event.h"
#include "foundation/value_lists.h"

namespace fxkit {

namespace {

constexpr std::string_view kColourKey = "color";
constexpr std::string_view kColourParam = "selectedColour";

// Ties an event key to its material parameter and the field behind it, so the start step, the
// reset and the slider events of the newer member all work from the same rows.
struct Slider {
  std::string_view key;
  std::string_view param;
  double ChromaKey::*field;
};
// Event keys of the newer member, also the order its start step sends them in.
constexpr std::array kSliders{
    Slider{"intensity", "inputIntensity", &ChromaKey::intensity},
    Slider{"shadow", "inputShadow", &ChromaKey::shadow},
    Slider{"edge_smooth", "inputEdgeSmooth", &ChromaKey::edgeSmooth},
    Slider{"spill", "inputSpill", &ChromaKey::spill},
};
// What "reset_params" zeroes, in the order it sends them; the selected colour stays.
constexpr std::array kResetOrder{kSliders[0], kSliders[1], kSliders[3], kSliders[2]};

// Kept at the photo's size.
constexpr std::array<std::string_view, 2> kSizedTextures{"smoothMapTexturex", "alphaMapTexture"};

constexpr std::string_view kIntensityKey = "intensity";
constexpr std::string_view kShadowKey = "shadow";
// Event keys of the older member.
constexpr std::array kLegacyKeys{kColourKey, kIntensityKey, kShadowKey};
constexpr double kIntensityPower = 0.25;
constexpr double kShadowOffset = 0.3;
constexpr double kShadowScale = 4.0;

}  // namespace

// Rises from 0 to 1 and passes 0.5 at x = offset; a larger scale makes the step steeper. With
// offset 0.3 and scale 4, x = 0 gives 1 / (1 + e^1.2), about 0.23.
double logistic(double x, double offset, double scale) { return 1 / (1 + std::exp(-(x - offset) * scale)); }

const ClassInfo& ChromaKeyBase::info(bool withEdgeAndSpill) {
  auto make = [](bool full) {
    ClassInfo info{"SeekModeScript", {}, {}};
    for (const char* n : {"curTime", "RRR", "GGG", "BBB", "INTENSITY", "SHADOW"}) info.formA.push_back({n, 0.0});
    if (full) {
      for (const char* n : {"EDGE_SMOOTH", "SPILL"}) info.formA.push_back({n, 0.0});
      info.eventKeys.emplace_back(kColourKey);
      for (const std::string& k : eventKeysOf(kSliders, {kResetKey})) info.eventKeys.push_back(k);
    } else {
      info.eventKeys = eventKeysOf(kLegacyKeys);
    }
    return info;
  };
  // Both records are built once, on the first call, and live until the program ends, so the
  // returned reference stays valid.
  static const ClassInfo newer = make(true), older = make(false);
  return withEdgeAndSpill ? newer : older;
}

void ChromaKeyBase::bindFields(FieldBinder& b) {
  b("curTime", curTime_);
  b("RRR", red_);
  b("GGG", green_);
  b("BBB", blue_);
  b("INTENSITY", intensityProperty_);
  b("SHADOW", shadowProperty_);
  // The names bound on each side of this return have to match the formA entries that info() lists
  // for the same flag.
  if (!withEdgeAndSpill_) return;
  b("EDGE_SMOOTH", edgeSmoothProperty_);
  b("SPILL", spillProperty_);
}

bool ChromaKeyBase::takeMaterial(HostComponent& hc) {
  material_ = meshMaterial(hc.entity());
  return material_ != nullptr;
}

// Needs a non-null material_, which both callers check first. An unusable colour keeps the old one
// but still returns true, so the caller doesn't go on to try the key as a slider.
bool ChromaKeyBase::handleColour(const Event& e) {
  if (!e.keyIs(kColourKey)) return false;
  if (auto c = colourArg(e.arg(1))) material_->setVec4(kColourParam, selectedColour = *c);
  return true;
}

void ChromaKey::onStart(HostComponent& hc) {
  if (!takeMaterial(hc)) return;
  setTexelOffsets(hc.scene());
  material_->setVec4(kColourParam, selectedColour);
  for (const Slider& s : kSliders) material_->setFloat(s.param, this->*s.field);
  matchTextures(hc.scene());
}

void ChromaKey::setTexelOffsets(const Scene& scene) {
  const int w = scene.inputWidth(), h = scene.inputHeight();
  // An unknown size gives offsets of 0 instead of a division by zero; a width of 1920 gives
  // 1/1920, about 0.00052.
  const bool sized = w > 0 && h > 0;
  material_->setFloat("widthOffset", sized ? 1.0 / w : 0.0);
  material_->setFloat("heightOffset", sized ? 1.0 / h : 0.0);
}

void ChromaKey::matchTextures(Scene& scene) {
  const int w = scene.inputWidth(), h = scene.inputHeight();
  for (std::string_view name : kSizedTextures) {
    TexturePtr t = material_->getTexture(name);
    // Textures already at the photo's size are skipped, which keeps this cheap enough to run on
    // every event.
    if (!t || (t->width() == w && t->height() == h)) continue;
    resizeAndReport(scene.render().textures(), scene.trace(), *t, w, h);
    material_->setTexture(name, t);
  }
}

void ChromaKey::onEvent(HostComponent& hc, const Event& e) {
  if (!material_) return;
  // The photo's size may have changed since the last event; the host sends no event for it.
  setTexelOffsets(hc.scene());
  matchTextures(hc.scene());
  if (!e.isSetIntensity()) return;
  if (e.keyIs(kResetKey)) {
    // The assignment yields the zero it stores, so field and parameter are cleared in one step.
    for (const Slider& s : kResetOrder) material_->setFloat(s.param, this->*s.field = 0);
    return;
  }
  if (handleColour(e)) return;
  for (const Slider& s : kSliders) {
    if (!e.keyIs(s.key)) continue;
    // A missing or non-finite value changes neither the field nor the parameter, yet the key still
    // counts as handled.
    if (auto v = e.finite(1)) material_->setFloat(s.param, this->*s.field = *v);
    return;
  }
}

void ChromaKeyLegacy::onStart(HostComponent& hc) {
  if (!takeMaterial(hc)) return;
  material_->setVec4(kColourParam, selectedColour);
  material_->setFloat("inputIntensity", intensity);
  material_->setFloat("inputShadow", shadow);
  material_->setFloat("it", it);
  material_->setFloat("sh", sh);
}

void ChromaKeyLegacy::onEvent(HostComponent&, const Event& e) {
  // The order of the tests matters: handleColour dereferences material_, and it must run before
  // the number is read because a colour event ends here.
  if (!material_ || !e.isSetIntensity() || handleColour(e)) return;
  const auto v = e.finite(1);
  if (!v) return;
  if (e.keyIs(kIntensityKey)) {
    // The raw value is stored and sent even when negative; only the root's input is clamped. An
    // intensity of 0.0625 gives 0.5, and -1 gives 0.
    intensity = *v;
    // A negative intensity has no real fourth root; it keys nothing rather than sending NaN.
    it = std::pow(std::max(intensity, 0.0), kIntensityPower);
    material_->setFloat("inputIntensity", intensity);
    material_->setFloat("it", it);
  } else if (e.keyIs(kShadowKey)) {
    shadow = *v;
    sh = logistic(shadow, kShadowOffset, kShadowScale);
    material_->setFloat("inputShadow", shadow);
    material_->setFloat("sh", sh);
  }
}

}  // namespace fxkit
