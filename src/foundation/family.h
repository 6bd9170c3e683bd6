#pragma once
// One registration per family. A family (tone, colour, face, brush, ...) declares in one
// function everything it adds: its modules, its CPU shaders, its package sections (load and
// describe), its component types and its scenario steps. The host's catalog calls each
// family's function once; adding a family is a folder and a line there.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "core/add_once.h"
#include "engine/render/shader_registry.h"
#include "foundation/effect_context.h"
#include "foundation/json_at.h"
#include "foundation/module.h"
#include "foundation/steps.h"

namespace fxkit {

// A top-level section of package.json that a family reads. It is loaded after the scene is
// built. `describe` (optional) gives what `fxkit describe --json` lists for it (null for
// nothing) and `print` (optional) the same as lines for people.
struct PackageSection {
  std::function<void(const JsonAt&, EffectContext&)> load;
  std::function<Json(EffectContext&)> describe;
  std::function<void(const Json&, std::ostream&)> print;
};

// A component type of package.json entities beyond the engine's basic ones.
using ComponentLoader = std::function<void(const JsonAt&, Entity&, EffectContext&)>;

struct Catalog {
  ModuleRegistry modules;
  // The CPU shaders that materials name; every loaded scene's driver runs with them.
  std::shared_ptr<ShaderRegistry> shaders = std::make_shared<ShaderRegistry>();
  // Read here; added through addSection and addComponent, which refuse a taken name.
  std::map<std::string, PackageSection, std::less<>> sections;
  std::map<std::string, ComponentLoader, std::less<>> components;
  // What `fxkit describe` shows of a package beyond its sections, found in the loaded scene (an
  // Orra tree): `describe` and `print` as a section's, under the name; `load` is not used.
  std::map<std::string, PackageSection, std::less<>> descriptions;
  StepRegistry steps;

  // Throw std::logic_error when the name is taken.
  void addSection(std::string name, PackageSection section) {
    addOnce(sections, "package sections", std::move(name), std::move(section));
  }
  void addComponent(std::string type, ComponentLoader load) {
    addOnce(components, "component types", std::move(type), std::move(load));
  }
  void addDescription(std::string name, PackageSection d) {
    addOnce(descriptions, "package descriptions", std::move(name), std::move(d));
  }
};

using RegisterFamily = void (*)(Catalog&);

}  // namespace fxkit
