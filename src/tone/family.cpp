#include "tone/family.h"

#include "tone/algorithm_result_step.h"
#include "tone/brightness_black_white.h"
#include "tone/clarity.h"
#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/grain_noise.h"
#include "tone/graph_build.h"
#include "tone/legacy_combined.h"
#include "tone/shadows_highlights.h"
#include "tone/structure.h"
#include "tone/vignette.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  catalog.modules.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
  addGraphBuildModules(catalog.modules);
  addContrastSharpenModules(catalog.modules);
  addShadowsHighlightsModules(catalog.modules);
  // The single-slider effects.
  catalog.modules.add(legacyModule("tone/legacy-combined",
                                   [] { return std::make_unique<LegacyCombinedAdjustment>(); }));
  catalog.modules.add(classModule<Clarity>("tone/clarity"));
  catalog.modules.add(classModule<Structure>("tone/structure"));
  catalog.modules.add(classModule<BrightnessV1>("tone/brightness-v1"));
  catalog.modules.add(classModule<BlackWhiteLevels>("tone/black-white"));
  catalog.modules.add(classModule<FilmGrain>("tone/film-grain"));
  catalog.modules.add(classModule<NoiseV1>("tone/noise-v1"));
  catalog.modules.add(classModule<NoiseV2>("tone/noise-v2"));
  catalog.modules.add(classModule<Vignette>("tone/vignette"));
  addAlgorithmResultStep(catalog.steps);
}
}  // namespace fxkit
