#pragma once
// The example scenarios as the checkout holds them, so that a test over "every example of a
// kind" picks them from examples/ rather than from a list of its own.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json_at.h"

namespace fxkit::test {

struct Example {
  std::string name;                // "makeup-lips"
  std::filesystem::path scenario;  // examples/makeup-lips.json
  Json package;                    // its package's package.json
};

// Every example for which `keep` holds, in name order.
inline std::vector<Example> examplesWhere(const std::function<bool(const Example&)>& keep) {
  const std::filesystem::path dir = std::filesystem::path(FXKIT_SOURCE_DIR) / "examples";
  std::vector<Example> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    const Json scenario = parseJsonFile(e.path());
    Example ex{e.path().stem().string(), e.path(),
               parseJsonFile(dir / scenario["package"].get<std::string>() / "package.json")};
    if (keep(ex)) out.push_back(std::move(ex));
  }
  std::sort(out.begin(), out.end(), [](const Example& a, const Example& b) { return a.name < b.name; });
  return out;
}

}  // namespace fxkit::test
