/*
 * Fills the catalog's module registry with the colour modules, one for each plain class and one
 * for each colour wheel member.
 */
#include "colour/family.h"

#include <string>

#include "colour/chroma.h"
#include "colour/curves.h"
#include "colour/hsl_named.h"
#include "colour/hsl_seven_range.h"
#include "colour/tone_temperature_modules.h"
#include "colour/wheels.h"
#include "colour/white_balance_data.h"

namespace fxkit {

void registerColourFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  reg.add(classModule<NamedColourHsl>("colour/hsl-named"));
  reg.add(classModule<SevenRangeHsl>("colour/hsl-seven-range"));
  reg.add(classModule<CurvesAdjustment>("colour/curves"));
  for (const WheelMember& m : wheelMembers()) {
    ModuleDef def{"colour/" + std::string(m.id), {}, {}};
    const ClassInfo& info = ColourWheels::infoOf(m);
    // Each factory holds a reference to its member, not a copy, so the wheel members must outlive
    // the registered classes. The member also supplies the module name and class record.
    def.classes.push_back(classEntry<ColourWheels>(info, [&m] { return std::make_unique<ColourWheels>(m); }));
    reg.add(std::move(def));
  }
  reg.add(classModule<ChromaKey>("colour/chroma"));
  reg.add(classModule<ChromaKeyLegacy>("colour/chroma-legacy"));
  registerToneTemperatureModules(reg);
  addWhiteBalanceDataModule(reg);
}

}  // namespace fxkit
