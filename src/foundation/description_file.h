#pragma once
// Description files of a package (JSON read through its asset root, so a path cannot leave
// the package). Loaders use readAssetJson and let its LoadError stop the load; controllers use
// readDescription, which never throws: whatever is wrong (a missing file, a path outside the
// root, JSON that is not valid, a field of the wrong type) is reported as one message naming
// the file and the place, and the result is absent.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/assets.h"
#include "foundation/json_at.h"

namespace fxkit {

// The parsed file; `file` receives the name that errors give it. Throws LoadError.
Json readAssetJson(const AssetRoot& root, std::string_view relative, std::string* file = nullptr);

// `read(const JsonAt&)` turns the file into the result with JsonAt's checked accessors;
// `report` receives the one message when there is none.
template <class Read, class Report>
auto readDescription(const AssetRoot& root, std::string_view relative, Report&& report,
                     Read&& read) -> std::optional<decltype(read(std::declval<const JsonAt&>()))> {
  std::string file(relative);
  try {
    Json j = readAssetJson(root, relative, &file);
    return std::forward<Read>(read)(JsonAt(j, file));
  } catch (const LoadError& e) {
    report(std::string(e.what()));
  } catch (const Json::exception& e) {
    report(file + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace fxkit
