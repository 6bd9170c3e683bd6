#pragma once
#include "foundation/steps.h"

namespace fxkit {
// textProperty, animParams, setDuration, clear, sticker and stickerPlay.
void addTextSteps(StepRegistry& reg);
}  // namespace fxkit
