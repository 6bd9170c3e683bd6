#pragma once
#include "foundation/family.h"

namespace fxkit {
// The tone family: the combined adjustment, render chains, contrast and sharpen, shadows and
// highlights.
void registerToneFamily(Catalog& catalog);
}  // namespace fxkit
