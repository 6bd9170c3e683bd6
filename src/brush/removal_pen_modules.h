#pragma once
#include "foundation/module.h"

namespace fxkit {
// The removal pen's legacy module, "brush/removal-pen".
void registerRemovalPenModules(ModuleRegistry& reg);
}  // namespace fxkit
