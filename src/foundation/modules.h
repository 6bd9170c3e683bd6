#pragma once
#include "foundation/module.h"

namespace fxkit {
// The controller modules of the foundation: slider bridges and seek forms.
void registerFoundationModules(ModuleRegistry& reg);
}  // namespace fxkit
