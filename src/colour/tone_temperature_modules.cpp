#include "colour/tone_temperature_modules.h"

#include "colour/tone_temperature.h"

namespace fxkit {
void registerToneTemperatureModules(ModuleRegistry& reg) {
  for (const ToneTemperatureMember& m : toneTemperatureMembers()) {
    ModuleDef def{"colour/" + std::string(m.id), {}, {}};
    def.classes.push_back({"Lscript", [&m] { return std::make_unique<ToneTemperature>(m); },
                           &ToneTemperature::classInfo()});
    reg.add(std::move(def));
  }
}
}  // namespace fxkit
