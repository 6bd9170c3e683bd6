#include "tone/modules.h"

#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/shadows_highlights.h"

namespace fxkit {
void registerToneModules(ModuleRegistry& reg) {
  reg.add(classModule<CombinedAdjustment>("tone/combined-adjustment", "SeekModeScript"));
  addContrastSharpenModules(reg);
  addShadowsHighlightsModules(reg);
}
}  // namespace fxkit
