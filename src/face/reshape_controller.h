#pragma once
// Component face reshape: a component-style controller (the package's `Process`) that takes
// the reshape preset authored in its entity's face reshape component, zeroes it at start and
// scales the whole preset by the host's "intensity" slider.
#include <array>

#include "engine/services/face_reshape_component.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/module.h"
#include "foundation/properties.h"

namespace fxkit {

class ComponentFaceReshape : public Controller {
 public:
  // Degree positions 0 to 19 and 21; position 20 (the eye-type slot) is left to the package.
  static constexpr int kPositions = 21;

  ComponentFaceReshape() : Controller(hooksOf<ComponentFaceReshape>()) {}

  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();

  double intensity = 0.0;

 private:
  // Writes preset × scale into every driven position the vector has.
  void write(double scale);

  FaceReshape* reshapeComp_ = nullptr;       // owned by the engine
  std::array<double, kPositions> preset_{};  // in the order of the position table
};

}  // namespace fxkit
