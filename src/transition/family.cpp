/*
 * Fills the catalog with the transition's class and object modules, then its steps; the object
 * module's factory ignores its arguments and returns a default-constructed TransitionUtils.
 */
#include "transition/family.h"

#include "transition/linear_transition.h"
#include "transition/transition_steps.h"
#include "transition/transition_utils.h"

namespace fxkit {
void registerTransitionFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  reg.add(classModule<LinearTransition>("transition/linear"));
  reg.add(objectModule("transition/utils",
                       [](const AssetRoot&, const std::string&) { return std::any(TransitionUtils{}); }));
  addTransitionSteps(catalog.steps);
}
}  // namespace fxkit
