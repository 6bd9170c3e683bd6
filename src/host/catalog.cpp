#include "host/catalog.h"

#include "brush/modules.h"
#include "brush/removal_pen_modules.h"
#include "colour/modules.h"
#include "colour/tone_temperature_modules.h"
#include "face/modules.h"
#include "foundation/modules.h"
#include "host/brush_package.h"
#include "host/brush_steps.h"
#include "host/legacy_host.h"
#include "colour/white_balance_data.h"
#include "tone/modules.h"

namespace fxkit {

const ModuleRegistry& catalogModules() {
  static const ModuleRegistry reg = [] {
    ModuleRegistry r;
    registerFoundationModules(r);
    registerFaceModules(r);
    registerRemovalPenModules(r);
    registerToneModules(r);
    registerColourModules(r);
    registerToneTemperatureModules(r);
    addWhiteBalanceDataModule(r);
    registerBrushModules(r);
    return r;
  }();
  return reg;
}

const PackageExtensions& catalogPackageExtensions() {
  static const PackageExtensions ext = [] {
    PackageExtensions e;
    addLegacyPackageSection(e, catalogModules());
    addBrushPackageExtensions(e, catalogModules());
    return e;
  }();
  return ext;
}

const StepRegistry& catalogSteps() {
  static const StepRegistry reg = [] {
    StepRegistry r;
    addCoreSteps(r);
    addLegacySteps(r);
    addBrushSteps(r);
    return r;
  }();
  return reg;
}

}  // namespace fxkit
