#pragma once
#include "foundation/module.h"

namespace fxkit {
// The colour adjustment modules: HSL, curves, colour wheels and chroma key.
void registerColourModules(ModuleRegistry& reg);
}  // namespace fxkit
