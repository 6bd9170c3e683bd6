#pragma once
#include "host/scenario.h"

namespace fxkit {
// algorithmResult: the host's stand-in for what an algorithm of the engine's graph delivered.
void addAlgorithmSteps(StepRegistry& reg);
}  // namespace fxkit
