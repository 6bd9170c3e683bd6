#pragma once
#include "foundation/module.h"

namespace fxkit {
// The controller modules of the tone family.
void registerToneModules(ModuleRegistry& reg);
}  // namespace fxkit
