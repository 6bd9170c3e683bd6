#pragma once
#include "foundation/module.h"

namespace fxkit {
// The controller modules of the face family: per-face makeup and face-shape presets.
void registerFaceModules(ModuleRegistry& reg);
}  // namespace fxkit
