#pragma once
// Loading an effect package folder (its package.json) into an EffectInstance.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/driver_kind.h"
#include "engine/services/random_source.h"
#include "foundation/family.h"
#include "foundation/json_at.h"
#include "foundation/module.h"
#include "host/effect_instance.h"

namespace fxkit {

// The top-level keys and the component types a package may use: the basic ones, then what the
// families registered in `ext` (sections, component types).
std::vector<std::string> packageSections(const Catalog& ext);
std::vector<std::string> componentTypes(const Catalog& ext);

// Loads and validates the whole package; throws LoadError before anything runs. The returned
// instance is not started.
struct LoadOptions {
  int inputWidth = kDefaultInputWidth;
  int inputHeight = kDefaultInputHeight;
  bool authoring = false;
  std::uint64_t seed = RandomSource::kDefaultSeed;  // of the engine's random source
  DriverKind driver = DriverKind::Cpu;
};
std::unique_ptr<EffectInstance> loadPackage(const std::filesystem::path& dir,
                                            const ModuleRegistry& modules,
                                            const Catalog& extensions,
                                            const LoadOptions& options = {});
// The same from any asset root (one held in memory, say).
std::unique_ptr<EffectInstance> loadPackage(const AssetRoot& root, const ModuleRegistry& modules,
                                            const Catalog& extensions,
                                            const LoadOptions& options = {});

}  // namespace fxkit
