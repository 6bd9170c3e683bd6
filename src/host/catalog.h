#pragma once
// Everything the host knows: every controller module of every family, the package format's
// extensions and the scenario steps. Built once, on first use.
#include "foundation/module.h"
#include "host/package.h"
#include "host/scenario.h"

namespace fxkit {

const ModuleRegistry& catalogModules();
const PackageExtensions& catalogPackageExtensions();
const StepRegistry& catalogSteps();

}  // namespace fxkit
