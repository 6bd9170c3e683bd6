#pragma once
#include "foundation/module.h"

namespace fxkit {
// The tone-and-temperature members: modules "colour/tone-temperature-v2" and "-v3", class
// "Lscript". The companion data module of the second member is in white_balance_data.h.
void registerToneTemperatureModules(ModuleRegistry& reg);
}  // namespace fxkit
