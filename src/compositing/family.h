#pragma once
#include "foundation/family.h"

namespace fxkit {
// The compositing family: layered effect trees (the Orra framework, its manager and nodes),
// dilate-erode and the matting blends, the blurs and locked-box frames drawn by cameras, and the
// Orra tree of `fxkit describe`.
void registerCompositingFamily(Catalog& catalog);
}  // namespace fxkit
