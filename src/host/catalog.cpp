#include "host/catalog.h"

#include <algorithm>

#include "brush/family.h"
#include "colour/family.h"
#include "compositing/family.h"
#include "deformation/family.h"
#include "face/family.h"
#include "foundation/modules.h"
#include "host/legacy_host.h"
#include "tone/family.h"

namespace fxkit {

namespace {

// Every family, in the order it registers. A new family is one line here.
struct Family {
  const char* name;
  RegisterFamily reg;
};
constexpr Family kFamilies[] = {
    {"face", registerFaceFamily},
    {"tone", registerToneFamily},
    {"colour", registerColourFamily},
    {"brush", registerBrushFamily},
    {"deformation", registerDeformationFamily},
    {"compositing", registerCompositingFamily},
};

struct Built {
  Catalog catalog;
  std::vector<CatalogFamily> families;
};

// The module ids registered since `before` was taken, in id order.
std::vector<std::string> newIds(const ModuleRegistry& modules,
                                const std::vector<std::string>& before) {
  std::vector<std::string> out;
  for (auto& id : modules.ids())
    if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
  return out;
}

const Built& built() {
  static const Built b = [] {
    Built out;
    Catalog& built = out.catalog;
    // What every package understands: the foundation's modules, the legacy section, the core
    // and legacy steps.
    registerFoundationModules(built.modules);
    out.families.push_back({"foundation", built.modules.ids()});
    addLegacyPackageSection(built);
    addCoreSteps(built.steps);
    addLegacySteps(built.steps);
    for (const Family& f : kFamilies) {
      const auto before = built.modules.ids();
      f.reg(built);
      out.families.push_back({f.name, newIds(built.modules, before)});
    }
    return out;
  }();
  return b;
}

const Catalog& catalog() {
  return built().catalog;
}

}  // namespace

const ModuleRegistry& catalogModules() {
  return catalog().modules;
}
const Catalog& catalogPackageExtensions() {
  return catalog();
}
const StepRegistry& catalogSteps() {
  return catalog().steps;
}
const std::vector<CatalogFamily>& catalogFamilies() {
  return built().families;
}

}  // namespace fxkit
