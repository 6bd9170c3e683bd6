#include "tone/family.h"

#include "tone/algorithm_result_step.h"
#include "tone/combined_adjustment.h"
#include "tone/slider_effect_modules.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  catalog.modules.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
  addSliderEffectModules(catalog.modules);
  addAlgorithmResultStep(catalog.steps);
}
}  // namespace fxkit
