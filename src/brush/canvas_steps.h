#pragma once
#include "foundation/steps.h"

namespace fxkit {
// strokeBegin, strokeMove, strokeEnd, undo and redo on the package's canvas, and snapshot.
void addBrushSteps(StepRegistry& reg);
}  // namespace fxkit
