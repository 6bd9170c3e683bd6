#pragma once
// Loading an effect package folder (its package.json) into an EffectInstance.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/shader_registry.h"
#include "foundation/module.h"
#include "host/effect_instance.h"
#include "host/json_at.h"

namespace fxkit {

// What later families add to the package format: component types beyond the basic ones and
// top-level sections (legacy features, shaders). Each is loaded after the scene is built.
struct PackageExtensions {
  using ComponentLoader = std::function<void(const JsonAt&, Entity&, EffectInstance&)>;
  using SectionLoader = std::function<void(const JsonAt&, EffectInstance&)>;
  std::map<std::string, ComponentLoader, std::less<>> components;
  std::map<std::string, SectionLoader, std::less<>> sections;
  // The CPU shaders that materials name; every loaded scene's backend runs with them.
  std::shared_ptr<ShaderRegistry> shaders = std::make_shared<ShaderRegistry>();
};

// The top-level keys and the component types a package may use: the basic ones, then the
// extensions'.
std::vector<std::string> packageSections(const PackageExtensions& ext);
std::vector<std::string> componentTypes(const PackageExtensions& ext);

// The key a module path of the package is known by (its script extension dropped), as in
// EffectInstance::moduleIds.
std::string modulePathKey(std::string path);

// The class a package names by module path and class name, resolved among the package's own
// modules (as listed in fx.moduleIds); fails on either JSON place.
struct ResolvedClass {
  std::string module;  // the module path without its script extension
  const ClassEntry* cls;
};
ResolvedClass resolveClass(const JsonAt& moduleAt, const JsonAt& classAt, const EffectInstance& fx,
                           const ModuleRegistry& modules);

// Stored property values for a class; a value whose type does not fit the same-named field
// (tried on a probe instance) fails, so that a mistyped package is refused before anything runs.
ValueMap storedProperties(const JsonAt& props, const ClassEntry& cls);

// Loads and validates the whole package; throws LoadError before anything runs. The returned
// instance is not started.
struct LoadOptions {
  int inputWidth = 720;
  int inputHeight = 1280;
  bool authoring = false;
};
std::unique_ptr<EffectInstance> loadPackage(const std::filesystem::path& dir,
                                            const ModuleRegistry& modules,
                                            const PackageExtensions& extensions,
                                            const LoadOptions& options = {});

}  // namespace fxkit
