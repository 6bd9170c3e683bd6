/*
 * Registers one module per tone-and-temperature member; each class factory holds a reference to
 * its table entry, so the table must outlive the registry's use of it.
 */
#include "colour/tone_temperature_modules.h"

#include "colour/tone_temperature.h"

namespace fxkit {
void registerToneTemperatureModules(ModuleRegistry& reg) {
  for (const ToneTemperatureMember& m : toneTemperatureMembers()) {
    ModuleDef def{"colour/" + std::string(m.id), {}, {}};
    def.classes.push_back(
        classEntry<ToneTemperature>([&m] { return std::make_unique<ToneTemperature>(m); }));
    reg.add(std::move(def));
  }
}
}  // namespace fxkit
