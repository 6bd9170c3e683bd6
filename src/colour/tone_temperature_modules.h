#pragma once
#include "foundation/module.h"

namespace fxkit {
// The tone-and-temperature members: modules "colour/tone-temperature-v2" and "-v3", class
// "Lscript". The companion data module of the second member is registered by the host, which
// reads its file.
void registerToneTemperatureModules(ModuleRegistry& reg);
}  // namespace fxkit
