#pragma once
#include "foundation/family.h"

namespace fxkit {
// The colour family: HSL, curves, tone and temperature (with its data module), colour wheels
// and chroma key.
void registerColourFamily(Catalog& catalog);
}  // namespace fxkit
