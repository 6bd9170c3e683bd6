#include "host/catalog.h"

#include "colour/modules.h"
#include "colour/tone_temperature_modules.h"
#include "foundation/modules.h"
#include "host/white_balance_data.h"
#include "tone/modules.h"

namespace fxkit {

const ModuleRegistry& catalogModules() {
  static const ModuleRegistry reg = [] {
    ModuleRegistry r;
    registerFoundationModules(r);
    registerToneModules(r);
    registerColourModules(r);
    registerToneTemperatureModules(r);
    addWhiteBalanceDataModule(r);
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
