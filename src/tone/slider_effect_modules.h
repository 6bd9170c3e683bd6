#pragma once
#include "foundation/module.h"

namespace fxkit {
// The tone modules of single-slider effects: the legacy combined adjustment, clarity,
// structure, brightness (first version), black and white, film grain, noise and vignette.
void addSliderEffectModules(ModuleRegistry& reg);
}  // namespace fxkit
