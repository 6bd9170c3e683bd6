/*
 * Keeps one generator per scene as a scene service, so draws from different callers advance the
 * same sequence.
 */
#include "engine/services/random_source.h"

#include <memory>

namespace fxkit {

RandomSource& randomSource(Scene& scene) {
  if (auto* r = scene.service<RandomSource>()) return *r;
  return scene.addService(std::make_unique<RandomSource>());
}

void seedRandomSource(Scene& scene, std::uint64_t seed) {
  scene.replaceService(std::make_unique<RandomSource>(seed));
}

}  // namespace fxkit
