#pragma once
#include "foundation/steps.h"

namespace fxkit {

// {"transitionInputs": [IMAGE, IMAGE]}: the two images the transition runs between, published
// as the shared textures "#TransitionInput0" and "#TransitionInput1". {"timestamp": t}: the
// frame timestamp becomes t seconds (frames advance it from there).
void addTransitionSteps(StepRegistry& reg);

}  // namespace fxkit
