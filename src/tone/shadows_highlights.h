#pragma once
// Shadows and highlights in three generations. Versions 1 and 2 are slider bridges
// (`ImageBusinessSlider`) that keep the shadow slider and write the shadow factors every
// frame; version 2 adds a highlight slider, a reset command and a `SeekModeScript` that
// keeps the package's blur pyramid at a tenth of the photo. Version 3 (`ScriptComp`) sends
// the exponents of the polynomial tone curves.
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/module.h"
#include "foundation/seek_mode.h"

namespace fxkit {

struct ShadowBridgeMember {
  std::string_view id;            // the package role; module "tone/<id>"
  std::string_view shadowKey;     // set-intensity key of the shadow slider
  std::string_view highlightKey;  // empty: no highlight slider
  bool resets;                    // zeroes at start and on the reset command
};

std::span<const ShadowBridgeMember> shadowBridgeMembers();

// What the material receives from the shadow slider (times 100) every frame.
struct ShadowFactors {
  double lf, sf1, sf2;
};
ShadowFactors shadowFactors(double shadow);

class ShadowBridge : public Controller {
 public:
  explicit ShadowBridge(const ShadowBridgeMember& member);

  double shadow = 0;     // slider value times 100
  double highlight = 0;  // the same scale

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& infoOf(const ShadowBridgeMember& member);

 private:
  void write(ParamId id, double v) {
    if (material_) material_->setFloat(id, v);
  }

  const ShadowBridgeMember& member_;
  Material* material_ = nullptr;
  ParamId shadowId_ = 0, highlightId_ = 0, lfId_ = 0, sf1Id_ = 0, sf2Id_ = 0;
};

// Version 2's `SeekModeScript`: keeps the intermediate textures of the blur pyramid at a
// tenth of the photo and the box filters' window and blur size, redone only when the photo's
// size changed (every seek in the authoring tool).
class ShadowBlurPyramid : public SeekModeBase {
 public:
  ShadowBlurPyramid() : SeekModeBase(hooksOf<ShadowBlurPyramid>(), 3.0) {}

  double width = 0;  // the last input size seen
  double height = 0;
  // Supplied by the package.
  int renderTextureNum = 0;
  int windowSize = 0;
  double blurSize = 0;
  bool autoPlay = false;
  double playTime = 0;
  double ratio = 0;  // not used

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  // Defined, and empty, as in the package's script.
  void onEvent(HostComponent&, const Event&) override {}
  void seekToTime(HostComponent& hc, double time) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  std::vector<TexturePtr> textures_;
  std::vector<Material*> boxFilters_;
};

class ShadowHighlightCurves : public Controller {
 public:
  ShadowHighlightCurves() : Controller(hooksOf<ShadowHighlightCurves>()) {}

  double shadow = 0;
  double highlight = 0;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;
  ParamId saId_ = 0, haId_ = 0;
};


}  // namespace fxkit
