#pragma once
#include "foundation/module.h"

namespace fxkit {
// The controller modules of the face family: per-face makeup, face-shape presets, skin
// smoothing, face thinning and the component face reshape.
void registerFaceModules(ModuleRegistry& reg);
}  // namespace fxkit
