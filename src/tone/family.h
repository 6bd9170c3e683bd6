#pragma once
#include "foundation/family.h"

namespace fxkit {
// The tone family: the combined adjustment.
void registerToneFamily(Catalog& catalog);
}  // namespace fxkit
