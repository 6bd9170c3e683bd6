#pragma once
// Everything the host knows: every controller module of every family, the package format's
// extensions and the scenario steps. Built once, on first use.
#include <string>
#include <vector>

#include "foundation/module.h"
#include "host/package.h"
#include "host/scenario.h"

namespace fxkit {

const ModuleRegistry& catalogModules();
const Catalog& catalogPackageExtensions();
const StepRegistry& catalogSteps();

// The module ids each family registers ("foundation" first, then the families in
// registration order), for `fxkit modules`.
struct CatalogFamily {
  std::string family;
  std::vector<std::string> moduleIds;
};
const std::vector<CatalogFamily>& catalogFamilies();

}  // namespace fxkit
