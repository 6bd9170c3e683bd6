/*
 * Fits a chain of blur targets to the output and feeds texel offsets and amounts to the materials
 * that draw it. Start gathers the renderers, the targets of cameras that see them and the final
 * renderer. Updates act only when the output's size changes, resizing the targets before rewriting
 * the offsets that depend on them; events write to the final renderer's material alone.
 */
#include "compositing/soft_focus.h"

#include <array>
#include <string_view>

#include "foundation/event.h"

namespace fxkit {

namespace {

struct AspectClass {
  double below;  // the class holds aspects under this bound
  BlurSize size;
};
// Tall, medium, then square and wider.
constexpr std::array kAspectClasses{
    AspectClass{10.0 / 16, {324, 576}},
    AspectClass{14.0 / 16, {360, 480}},
};
constexpr BlurSize kWideBlurSize{360, 360};

constexpr std::string_view kFinalName = "Final";
constexpr std::string_view kStateName = "state";

struct Key {
  std::string_view key;
  std::string_view param;  // empty: accepted and ignored
};
constexpr std::array kKeys{
    Key{"intensity", "blurAlpha"},
    Key{"Internal_Sharpen", "sharpen"},
    Key{"Internal_Whiten", ""},
};

bool has(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// The range test comes first because shifting by a negative or too large count is undefined. The
// shift binds tighter than &, so layer 3 reads bit 3.
bool sees(const Camera& c, const Entity& e) {
  return e.layer >= 0 && e.layer <= 63 && (c.layerMask >> e.layer & 1u);
}

}  // namespace

// The first match wins, so the bounds must ascend, and they are exclusive: 720 x 1280 gives
// 0.5625, under 0.625, hence 324 x 576, while exactly 0.875 falls through to the wide size.
BlurSize blurSizeFor(double aspect) {
  for (const AspectClass& c : kAspectClasses)
    if (aspect < c.below) return c.size;
  return kWideBlurSize;
}

const ClassInfo& SoftFocusBlur::classInfo() {
  static const ClassInfo info{.name = "blurScript", .eventKeys = eventKeysOf(kKeys),
                              .keyKind = event_kind::SetIntensity};
  return info;
}

void SoftFocusBlur::onStart(HostComponent& hc) {
  hc.subscribe(event_kind::SetIntensity);
  Scene& scene = hc.scene();
  std::vector<Camera*> cameras;
  for (Entity* e : scene.entities()) {
    for (const auto& c : e->components()) {
      if (c->kind() == ComponentKind::MeshRenderer) renderers_.push_back(static_cast<Renderer*>(c.get()));
      if (c->kind() == ComponentKind::Camera) cameras.push_back(static_cast<Camera*>(c.get()));
    }
  }
  // Waits for the full scan, as a camera may be listed after the renderers it sees. A target is
  // added once per renderer its camera sees, so it can repeat; the last renderer seen by a Final
  // camera becomes final_.
  for (Renderer* r : renderers_) {
    for (Camera* cam : cameras) {
      if (!sees(*cam, *r->entity())) continue;
      if (has(cam->entity()->name(), kFinalName))
        final_ = r;
      else if (cam->renderTarget)  // a camera drawing to the output has no blur target to size
        blurTargets_.push_back(cam->renderTarget);
    }
  }
  output_ = scene.render().output();
}

void SoftFocusBlur::onUpdate(HostComponent& hc, double) {
  if (!output_) return;
  const int w = output_->width(), h = output_->height();
  if (w == lastWidth_ && h == lastHeight_) return;
  if (w > 0 && h > 0) {
    if (!blurTargets_.empty()) {
      blurSize_ = blurSizeFor(static_cast<double>(w) / h);
      RenderTextures& rts = hc.scene().render().renderTextures();
      for (const TexturePtr& t : blurTargets_) rts.resize(*t, blurSize_.width, blurSize_.height);
    }
    setOffsets(w, h);
  }
  // A zero size is recorded too, so the next usable size counts as a change and is applied.
  lastWidth_ = w;
  lastHeight_ = h;
}

void SoftFocusBlur::setOffsets(int w, int h) {
  for (Renderer* r : renderers_) {
    const std::string& name = r->entity()->name();
    Material* m = r->material();
    if (!m || !has(name, kStateName)) continue;
    // The earlier test wins, so a name with both 2 and 3 steps vertically. The step is 1.5 texels
    // in texture coordinates: at height 576, about 0.0026.
    if (has(name, "2") || has(name, "5")) {
      m->setFloat("texelWidthOffset", 0);
      m->setFloat("texelHeightOffset", 1.5 / blurSize_.height);
    } else if (has(name, "3") || has(name, "6")) {
      m->setFloat("texelWidthOffset", 1.5 / blurSize_.width);
      m->setFloat("texelHeightOffset", 0);
    } else if (has(name, kFinalName)) {
      m->setFloat("widthOffset", 1.0 / w);
      m->setFloat("heightOffset", 1.0 / h);
    }
  }
}

void SoftFocusBlur::onEvent(HostComponent&, const Event& e) {
  if (!e.isSetIntensity()) return;
  Material* m = final_ ? final_->material() : nullptr;
  for (const Key& k : kKeys) {
    if (!e.keyIs(k.key)) continue;
    // A known key ends the search even when nothing is written; a value that is not finite leaves
    // the uniform as it was.
    if (k.param.empty() || !m) return;
    if (auto v = e.finite(1)) m->setFloat(k.param, *v);
    return;
  }
}

}  // namespace fxkit
