#pragma once
#include "foundation/family.h"

namespace fxkit {
// The tone family: the combined adjustment, render chains, contrast and sharpen, shadows and
// highlights, the single-slider effects and the algorithmResult step.
void registerToneFamily(Catalog& catalog);
}  // namespace fxkit
