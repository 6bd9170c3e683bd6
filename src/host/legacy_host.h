#pragma once
// The legacy controller of a loaded package: its module state, its handler context and its
// feature runtime, kept as an extension of the EffectInstance. A package declares it in its
// "legacy" section: the module (a path listed under "modules") and the features.
#include <memory>
#include <string>

#include "foundation/json_at.h"
#include "foundation/legacy_controller.h"
#include "foundation/module.h"
#include "host/package.h"
#include "host/scenario.h"

namespace fxkit {

class LegacyHost {
 public:
  LegacyHost(Scene& scene, std::string moduleId, std::unique_ptr<LegacyController> controller);

  const std::string& moduleId() const { return moduleId_; }
  LegacyController& controller() { return *controller_; }
  LegacyRuntime& runtime() { return *scene_.service<LegacyRuntime>(); }
  LegacyContext& context() { return ctx_; }

  // Delivers an event to the handler of its name; nothing when the controller lacks it.
  HandlerResult deliver(Handler h, const ValueList& args);
  // The timer stage of a frame.
  void fireTimers(double dtSeconds);

 private:
  Scene& scene_;
  std::string moduleId_;
  std::unique_ptr<LegacyController> controller_;
  LegacyContext ctx_;
};

// The package section "legacy". Described as the legacy controller: module id, handlers
// defined, features.
void addLegacyPackageSection(Catalog& catalog);

// effectEvent, nodeUpdate, faceInfo, gender, faces, camera, maleMakeup, touch, drag.
void addLegacySteps(StepRegistry& reg);

}  // namespace fxkit
