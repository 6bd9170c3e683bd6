#pragma once
// `fxkit describe` shows each Orra tree of a package: for every controller that stores an
// `orraEffectRoot`, the tree below that root as the scene holds it (nodes, their stored
// kinds, their cameras with render order and layer mask).
#include "foundation/family.h"

namespace fxkit {
void addOrraTreeSection(Catalog& catalog);
}  // namespace fxkit
