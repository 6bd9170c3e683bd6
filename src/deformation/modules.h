#pragma once
#include "foundation/module.h"

namespace fxkit {
// The controller modules of the deformation family: manual reshape and liquify.
void registerDeformationModules(ModuleRegistry& reg);
}  // namespace fxkit
