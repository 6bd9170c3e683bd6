#include "colour/family.h"

#include "colour/chroma.h"
#include "colour/curves.h"
#include "colour/hsl_named.h"
#include "colour/hsl_seven_range.h"
#include "colour/tone_temperature.h"
#include "colour/wheels.h"
#include "colour/white_balance_data.h"

namespace fxkit {

void registerColourFamily(Catalog& catalog) {
  ModuleRegistry& reg = catalog.modules;
  reg.add(classModule<NamedColourHsl>("colour/hsl-named"));
  reg.add(classModule<SevenRangeHsl>("colour/hsl-seven-range"));
  reg.add(classModule<CurvesAdjustment>("colour/curves"));
  addMemberModules<ColourWheels>(reg, wheelMembers(), "colour/");
  reg.add(classModule<ChromaKey>("colour/chroma"));
  reg.add(classModule<ChromaKeyLegacy>("colour/chroma-legacy"));
  addMemberModules<ToneTemperature>(reg, toneTemperatureMembers(), "colour/");
  reg.add(objectModule(kWhiteBalanceDataModule, readWhiteBalanceData));
}

}  // namespace fxkit
