#pragma once
#include "foundation/family.h"

namespace fxkit {
// The transition family: the linear transition from a pass description, its utility module
// and the transitionInputs and timestamp steps.
void registerTransitionFamily(Catalog& catalog);
}  // namespace fxkit
