#pragma once
// The white-balance data module: a package's own copy of the isotemperature table and the
// four matrices, read from a JSON file beside the module ("scripts/extraData.json" for the
// module "scripts/extraData"). A file that is not valid stops the package from loading.
#include "foundation/module.h"

namespace fxkit {

inline constexpr const char* kWhiteBalanceDataModule = "colour/tone-temperature-data";
// The module's object: the data as a WhiteBalance; a LoadError when it is not valid.
std::any readWhiteBalanceData(const AssetRoot& root, const std::string& modulePath);

}  // namespace fxkit
