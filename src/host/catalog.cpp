#include "host/catalog.h"

#include "brush/modules.h"
#include "foundation/modules.h"
#include "host/brush_package.h"
#include "host/brush_steps.h"

namespace fxkit {

const ModuleRegistry& catalogModules() {
  static const ModuleRegistry reg = [] {
    ModuleRegistry r;
    registerFoundationModules(r);
    registerBrushModules(r);
    return r;
  }();
  return reg;
}

const PackageExtensions& catalogPackageExtensions() {
  static const PackageExtensions ext = [] {
    PackageExtensions e;
    addBrushPackageExtensions(e, catalogModules());
    return e;
  }();
  return ext;
}

const StepRegistry& catalogSteps() {
  static const StepRegistry reg = [] {
    StepRegistry r;
    addCoreSteps(r);
    addBrushSteps(r);
    return r;
  }();
  return reg;
}

}  // namespace fxkit
