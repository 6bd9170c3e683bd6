/*
 * Registers tone effects with the module registry: each call pairs a path-like id with either a
 * factory or a class and its class-name string. Several entries share a class name,
 * "SeekModeScript" for one, so the id is what tells them apart.
 */
#include "tone/slider_effect_modules.h"

#include "tone/brightness_black_white.h"
#include "tone/clarity.h"
#include "tone/grain_noise.h"
#include "tone/legacy_combined.h"
#include "tone/structure.h"
#include "tone/vignette.h"

namespace fxkit {

void addSliderEffectModules(ModuleRegistry& reg) {
  // Takes a factory instead of a class name; each call of the lambda makes a new instance.
  reg.add(legacyModule("tone/legacy-combined",
                       [] { return std::make_unique<LegacyCombinedAdjustment>(); }));
  reg.add(classModule<Clarity>("tone/clarity", "SeekModeScript"));
  reg.add(classModule<Structure>("tone/structure", "SeekModeScript"));
  reg.add(classModule<BrightnessV1>("tone/brightness-v1", "Transform"));
  reg.add(classModule<BlackWhiteLevels>("tone/black-white", "Lscript"));
  reg.add(classModule<FilmGrain>("tone/film-grain", "Transform"));
  reg.add(classModule<NoiseV1>("tone/noise-v1", "SeekModeScript"));
  reg.add(classModule<NoiseV2>("tone/noise-v2", "SeekModeScript"));
  reg.add(classModule<Vignette>("tone/vignette", "SeekModeScript"));
}

}  // namespace fxkit
