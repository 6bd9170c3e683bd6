#pragma once
// The appear animation (the package's `Appear`): fades a sprite or a text in with a quadratic
// ease-out, positioned by the engine's seeks rather than played.
#include "engine/services/tween_system.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"

namespace fxkit {

class DistanceFieldText;

class Appear : public Controller {
 public:
  Appear() : Controller(hooksOf<Appear>()) {}

  void onStart(HostComponent& hc) override;
  void seek(double time) override;
  void setDuration(double duration) override;
  void clear() override;
  static const ClassInfo& classInfo();

  const Tween* tween() const { return tween_; }

 private:
  TweenSystem* tweens_ = nullptr;
  DistanceFieldText* text_ = nullptr;
  Tween* tween_ = nullptr;  // the tween system's until cleared
};

}  // namespace fxkit
