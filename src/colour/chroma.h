#pragma once
// Chroma key: the selected colour and the key's sliders go to the material. The newer member
// also keeps its two auxiliary textures and texel offsets matched to the photo's size; the
// older one derives "it" and "sh" from intensity and shadow.
#include <optional>

#include "core/linalg.h"
#include "core/value.h"
#include "engine/material.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

// 1 / (1 + e^(-(x - offset)·scale)).
double logistic(double x, double offset, double scale);
// A colour sent as a list of four numbers (or as a typed 4-vector or colour); nothing otherwise.
std::optional<Vec4> colourArg(const Value& v);

// Fields of the editor properties. Only a test mode reads them, and it is switched off, so at
// run time events alone set the values.
struct ChromaEditorFields {
  double curTime = 0, red = 0, green = 0, blue = 0, intensity = 0, shadow = 0, edgeSmooth = 0, spill = 0;
  void bind(FieldBinder& b, bool withEdgeAndSpill);
};

class ChromaKey : public Controller {
 public:
  ChromaKey() : Controller(Hook::Start | Hook::Update | Hook::Event | Hook::SeekToTime) {}
  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  Vec4 selectedColour{0, 0, 0, 1};
  double intensity = 0;
  double shadow = 0;
  double edgeSmooth = 0;
  double spill = 0;

 private:
  void setTexelOffsets(const Scene& scene);
  void matchTextures(Scene& scene);

  ChromaEditorFields editor_;
  Material* material_ = nullptr;
};

class ChromaKeyLegacy : public Controller {
 public:
  ChromaKeyLegacy() : Controller(Hook::Start | Hook::Update | Hook::Event | Hook::SeekToTime) {}
  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  Vec4 selectedColour{0, 0, 0, 1};
  double intensity = 0;
  double shadow = 0;
  double it = 0;  // derived from intensity
  double sh = 0;  // derived from shadow

 private:
  ChromaEditorFields editor_;
  Material* material_ = nullptr;
};

}  // namespace fxkit
