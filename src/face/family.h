#pragma once
#include "foundation/family.h"

namespace fxkit {
// The face family: per-face makeup, face-shape presets, skin smoothing, face thinning and the
// component face reshape (with its "faceReshape" component type).
void registerFaceFamily(Catalog& catalog);
}  // namespace fxkit
