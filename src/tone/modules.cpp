#include "tone/modules.h"

#include "tone/combined_adjustment.h"
#include "tone/slider_effect_modules.h"

namespace fxkit {
void registerToneModules(ModuleRegistry& reg) {
  reg.add(classModule<CombinedAdjustment>("tone/combined-adjustment", "SeekModeScript"));
  addSliderEffectModules(reg);
}
}  // namespace fxkit
