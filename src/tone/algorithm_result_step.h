#pragma once
#include "foundation/steps.h"

namespace fxkit {
// algorithmResult: the host's stand-in for what an algorithm of the engine's graph delivered
// (structure reads its images from it).
void addAlgorithmResultStep(StepRegistry& reg);
}  // namespace fxkit
