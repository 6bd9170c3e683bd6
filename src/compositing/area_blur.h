#pragma once
// Area-locked blur: the area controller places its own entity from the host's position,
// rotation and scale (aspect-corrected) and switches the blurred background on and off; the
// blur layer controller sets the sample count of the two blur passes.
#include <string>

#include "core/linalg.h"
#include "engine/component.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"
#include "foundation/seek_mode.h"

namespace fxkit {

class AreaLockedBlur : public SeekModeBase {
 public:
  AreaLockedBlur() : SeekModeBase(hooksOf<AreaLockedBlur>(), 3.0) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent& hc, double time) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  Vec3 position;
  Vec3 rotation;
  Vec3 scale{1, 1, 1};

 private:
  // A "position", "rotation" or "scale" value, corrected for the photo's aspect; false when
  // the key is none of them.
  bool place(const Scene& scene, std::string_view key, const Value& v);
  void blur(bool on);

  Transform* transform_ = nullptr;
  Camera* camera_ = nullptr;
  Entity* blurRoot_ = nullptr;
  Material* mix_ = nullptr;
};

class GaussianBlurLayer : public Controller {
 public:
  GaussianBlurLayer() : Controller(hooksOf<GaussianBlurLayer>()) {}
  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void onEvent(HostComponent&, const Event&) override {}  // defined, and empty
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  double Intensity = 0.0;
  std::string Blurred_Direction = "Horizontal and Vertical";

 private:
  Material* horizontal_ = nullptr;
  Material* vertical_ = nullptr;
};

}  // namespace fxkit
