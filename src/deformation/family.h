#pragma once
#include "foundation/family.h"

namespace fxkit {
// The deformation family: manual reshape and liquify.
void registerDeformationFamily(Catalog& catalog);
}  // namespace fxkit
