#include "foundation/description_file.h"

namespace fxkit {

Json readAssetJson(const AssetRoot& root, std::string_view relative, std::string* file) {
  // Named as the package names it: controllers log this, and the trace must not depend on
  // where the package sits.
  const std::string name(relative);
  if (file) *file = name;
  std::string error;
  auto text = root.readText(relative, &error);
  if (!text) throw LoadError(name, "", "a readable file inside the package (" + error + ")");
  return parseJsonText(*text, name);
}

}  // namespace fxkit
