/*
 * Registers the family's two modules in a registry, manual reshape before liquify.
 */
#include "deformation/modules.h"

#include "deformation/liquify.h"
#include "deformation/manual_reshape.h"

namespace fxkit {
void registerDeformationModules(ModuleRegistry& reg) {
  addManualReshapeModule(reg);
  addLiquifyModule(reg);
}
}  // namespace fxkit
