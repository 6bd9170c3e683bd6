#include "host/catalog.h"

#include "colour/modules.h"
#include "foundation/modules.h"

namespace fxkit {

const ModuleRegistry& catalogModules() {
  static const ModuleRegistry reg = [] {
    ModuleRegistry r;
    registerFoundationModules(r);
    registerColourModules(r);
    return r;
  }();
  return reg;
}

const PackageExtensions& catalogPackageExtensions() {
  static const PackageExtensions ext = [] {
    PackageExtensions e;
    return e;
  }();
  return ext;
}

const StepRegistry& catalogSteps() {
  static const StepRegistry reg = [] {
    StepRegistry r;
    addCoreSteps(r);
    return r;
  }();
  return reg;
}

}  // namespace fxkit
