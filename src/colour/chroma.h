#pragma once
// Chroma key: the selected colour and the key's sliders go to the material. The newer member
// also keeps its two auxiliary textures and texel offsets matched to the photo's size; the
// older one derives "it" and "sh" from intensity and shadow.
#include <optional>

#include "core/linalg.h"
#include "core/value.h"
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

// 1 / (1 + e^(-(x - offset)·scale)).
double logistic(double x, double offset, double scale);

// What both members share: the selected colour, intensity and shadow, the editor property
// fields and the material. Only a test mode reads the editor fields, and it is switched off,
// so at run time events alone set the values.
class ChromaKeyBase : public Controller {
 public:
  void bindFields(FieldBinder& b) override;
  // Defined, and empty, as in the packages' scripts.
  void onUpdate(HostComponent&, double) override {}
  void seekToTime(HostComponent&, double) override {}

  Vec4 selectedColour{0, 0, 0, 1};
  double intensity = 0;
  double shadow = 0;

 protected:
  // `hooks`: hooksOf<Derived>().
  ChromaKeyBase(HookSet hooks, bool withEdgeAndSpill)
      : Controller(hooks), withEdgeAndSpill_(withEdgeAndSpill) {}
  static const ClassInfo& info(bool withEdgeAndSpill);
  // Takes the own entity's mesh material; false when there is none.
  bool takeMaterial(HostComponent& hc);
  // "color": stores and sends a usable colour. True when the key was "color".
  bool handleColour(const Event& e);

  Material* material_ = nullptr;

 private:
  bool withEdgeAndSpill_;
  double curTime_ = 0, red_ = 0, green_ = 0, blue_ = 0, intensityProperty_ = 0, shadowProperty_ = 0;
  double edgeSmoothProperty_ = 0, spillProperty_ = 0;
};

class ChromaKey : public ChromaKeyBase {
 public:
  ChromaKey() : ChromaKeyBase(hooksOf<ChromaKey>(), true) {}
  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo() { return info(true); }

  double edgeSmooth = 0;
  double spill = 0;

 private:
  void setTexelOffsets(const Scene& scene);
  void matchTextures(Scene& scene);
};

class ChromaKeyLegacy : public ChromaKeyBase {
 public:
  ChromaKeyLegacy() : ChromaKeyBase(hooksOf<ChromaKeyLegacy>(), false) {}
  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo() { return info(false); }

  double it = 0;  // derived from intensity
  double sh = 0;  // derived from shadow
};

}  // namespace fxkit
