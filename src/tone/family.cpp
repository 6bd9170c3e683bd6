/*
 * Fills the catalog with the tone modules by tying a string id to a controller class, a member
 * list or a factory. Nothing is looked up or started here.
 */
#include "tone/family.h"

#include "tone/algorithm_result_step.h"
#include "tone/brightness_black_white.h"
#include "tone/clarity.h"
#include "tone/combined_adjustment.h"
#include "tone/contrast_sharpen.h"
#include "tone/grain_noise.h"
#include "tone/graph_build.h"
#include "tone/legacy_combined.h"
#include "tone/render_chain_utils.h"
#include "tone/shadows_highlights.h"
#include "tone/structure.h"
#include "tone/vignette.h"

namespace fxkit {
void registerToneFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  // The id has to tell modules apart, because script names repeat: this class, Clarity and both
  // noise controllers all call themselves "SeekModeScript".
  reg.add(classModule<CombinedAdjustment>("tone/combined-adjustment"));
  // The render-chain builders and the utility module their packages include.
  for (const GraphBuildMember& m : graphBuildMembers())
    reg.add(memberModule<GraphBuild>(graphBuildModuleId(m), m));
  // This module is a plain object, not a controller. The factory ignores both arguments and
  // returns a new RenderChainUtils inside std::any, so a reader must cast to exactly that type.
  reg.add(objectModule("tone/render-chain-utils",
                       [](const AssetRoot&, const std::string&) { return std::any(RenderChainUtils{}); }));
  reg.add(classModule<ContrastCurve>("tone/contrast-v1"));
  reg.add(classModule<ContrastSigmoidPass>("tone/contrast-v3"));
  reg.add(classModule<SharpenPass>("tone/sharpen"));
  // One class serves a list of members here, so the prefix is passed separately instead of being
  // part of a full id.
  addMemberModules<ShadowBridge>(reg, shadowBridgeMembers(), "tone/");
  reg.add(classModule<ShadowBlurPyramid>("tone/shadows-highlights-v2-blur"));
  reg.add(classModule<ShadowHighlightCurves>("tone/shadows-highlights-v3"));
  // The single-slider effects.
  reg.add(legacyModule<LegacyCombinedAdjustment>("tone/legacy-combined"));
  reg.add(classModule<Clarity>("tone/clarity"));
  reg.add(classModule<Structure>("tone/structure"));
  reg.add(classModule<BrightnessV1>("tone/brightness-v1"));
  reg.add(classModule<BlackWhiteLevels>("tone/black-white"));
  reg.add(classModule<FilmGrain>("tone/film-grain"));
  reg.add(classModule<NoiseV1>("tone/noise-v1"));
  reg.add(classModule<NoiseV2>("tone/noise-v2"));
  reg.add(classModule<Vignette>("tone/vignette"));
  // The step goes into the catalog's steps, not into the module registry used above.
  addAlgorithmResultStep(catalog.steps);
}
}  // namespace fxkit
