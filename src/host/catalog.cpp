#include "host/catalog.h"

#include "brush/family.h"
#include "colour/family.h"
#include "face/family.h"
#include "foundation/modules.h"
#include "host/legacy_host.h"
#include "tone/family.h"

namespace fxkit {

namespace {

// Every family, in the order it registers. A new family is one line here.
constexpr RegisterFamily kFamilies[] = {
    registerFaceFamily,
    registerToneFamily,
    registerColourFamily,
    registerBrushFamily,
};

const Catalog& catalog() {
  static const Catalog c = [] {
    Catalog built;
    // What every package understands: the foundation's modules, the legacy section, the core
    // and legacy steps.
    registerFoundationModules(built.modules);
    addLegacyPackageSection(built);
    addCoreSteps(built.steps);
    addLegacySteps(built.steps);
    for (RegisterFamily reg : kFamilies) reg(built);
    return built;
  }();
  return c;
}

}  // namespace

const ModuleRegistry& catalogModules() {
  return catalog().modules;
}
const PackageExtensions& catalogPackageExtensions() {
  return catalog();
}
const StepRegistry& catalogSteps() {
  return catalog().steps;
}

}  // namespace fxkit
