/*
 * Hands the tone controllers to the module registry, one as a class module directly and the others
 * through their families' add functions.
 */
#include "tone/modules.h"

#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/graph_build.h"
#include "tone/shadows_highlights.h"

namespace fxkit {
void registerToneModules(ModuleRegistry& reg) {
  reg.add(classModule<CombinedAdjustment>("tone/combined-adjustment", "SeekModeScript"));
  addGraphBuildModules(reg);
  addContrastSharpenModules(reg);
  addShadowsHighlightsModules(reg);
}
}  // namespace fxkit
