#pragma once
#include "foundation/family.h"

namespace fxkit {
// The compositing family: layered effect trees, mattes and blurs drawn by cameras.
void registerCompositingFamily(Catalog& catalog);
}  // namespace fxkit
