#pragma once
#include "foundation/family.h"

namespace fxkit {
// The compositing family: the Orra framework, its manager and nodes, dilate-erode and the
// matting blend, and the Orra tree of `fxkit describe`.
void registerCompositingFamily(Catalog& catalog);
}  // namespace fxkit
