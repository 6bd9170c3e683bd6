#pragma once
#include "foundation/family.h"

namespace fxkit {
// The face family: per-face makeup and face-shape presets.
void registerFaceFamily(Catalog& catalog);
}  // namespace fxkit
