#include "tone/family.h"

#include "tone/algorithm_result_step.h"
#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/graph_build.h"
#include "tone/shadows_highlights.h"
#include "tone/slider_effect_modules.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  catalog.modules.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
  addGraphBuildModules(catalog.modules);
  addContrastSharpenModules(catalog.modules);
  addShadowsHighlightsModules(catalog.modules);
  addSliderEffectModules(catalog.modules);
  addAlgorithmResultStep(catalog.steps);
}
}  // namespace fxkit
