#include "tone/family.h"

#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/graph_build.h"
#include "tone/shadows_highlights.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  catalog.modules.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
  addGraphBuildModules(catalog.modules);
  addContrastSharpenModules(catalog.modules);
  addShadowsHighlightsModules(catalog.modules);
}
}  // namespace fxkit
