// The white-balance data file a tone-and-temperature package carries, read by its module.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/white_balance.h"
#include "fuzz_support.h"
#include "host/catalog.h"
#include "colour/white_balance_data.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ModuleDef* def = catalogModules().find(kWhiteBalanceDataModule);
  AssetRoot root = AssetRoot::inMemory(
      "fuzz-package",
      {{"scripts/extraData.json", std::string(reinterpret_cast<const char*>(data), size)}});
  try {
    std::any obj = def->object(root, "scripts/extraData");
    const auto& wb = std::any_cast<const WhiteBalance&>(obj);
    // The computation on data the loader accepts, across the sliders' range, under the sanitizers.
    for (double t : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
      const Vec3 base = wb.whitePoint(kStandardTemperature, kStandardTint);
      const Vec3 target = wb.whitePoint(sliderTemperature(t), 100 * t);
      (void)wb.adaptationMatrix(target, base);
    }
  } catch (const LoadError&) {
  }
  return 0;
}
