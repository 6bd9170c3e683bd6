#pragma once
// The engine's one source of random numbers. Every draw a controller makes (grain offsets,
// noise seeds) comes from here, so a run with the same seed draws the same numbers.
#include <cstdint>
#include <random>

#include "engine/scene.h"

namespace fxkit {

class RandomSource : public Service {
 public:
  static constexpr std::uint64_t kDefaultSeed = 1;

  explicit RandomSource(std::uint64_t seed = kDefaultSeed) : seed_(seed), gen_(seed) {}

  std::uint64_t seed() const { return seed_; }
  // A uniform number in [0, 1). Built from the generator's bits rather than a standard
  // distribution, whose results differ between standard libraries.
  double uniform() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t seed_;
  std::mt19937_64 gen_;
};

// The scene's random source; one with the default seed is attached on first use.
RandomSource& randomSource(Scene& scene);
// Replaces the scene's random source with a fresh one drawing from `seed`.
void seedRandomSource(Scene& scene, std::uint64_t seed);

}  // namespace fxkit
