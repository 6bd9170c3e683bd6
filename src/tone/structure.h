#pragma once
// Structure (`SeekModeScript`): the shader reads two images that the engine's structure
// algorithm computes from the photo. Every frame the controller copies them into its two
// textures; the slider, a node-update event, sets the strength at once.
#include <string>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

class Structure : public Controller {
 public:
  static constexpr std::string_view kNode = "structqk_0";
  static constexpr std::string_view kHImage = "StereoH_image";
  static constexpr std::string_view kSImage = "StereoS_image";

  Structure() : Controller(hooksOf<Structure>()) {}

  std::string name;

  void constructor(const ValueList& args) override;
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void onDestroy(HostComponent& hc) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;
  TexturePtr h_, s_;  // the controller's own, holding the last images delivered
  ParamId stereoH_ = 0, stereoS_ = 0, histWidth_ = 0;
};

}  // namespace fxkit
