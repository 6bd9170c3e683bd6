// `fxkit describe` of a package: the input as for fuzz_package, written as a package folder,
// described as text and as JSON.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "host/describe.h"

namespace fs = std::filesystem;
using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto files = fuzz::packageFiles(std::string(reinterpret_cast<const char*>(data), size));
  try {
    // Sizes are checked by the loader; only a small package is worth building.
    if (!fuzz::smallSizes(parseJsonText(files["package.json"], "package.json"))) return 0;
  } catch (const LoadError&) {
  }
  const fs::path dir = fuzz::ownFolder("fuzz_describe") / "package";
  fs::remove_all(dir);
  // Names that would leave the folder are the loader's to refuse: the root-checked path
  // stays inside it, the rest is not written.
  for (auto it = files.begin(); it != files.end();)
    it = relativePathProblem(it->first) ? files.erase(it) : std::next(it);
  try {
    fuzz::writeFiles(dir, files);
  } catch (const fs::filesystem_error&) {
    return 0;  // a name the file system refuses (a file and a folder of one name)
  }
  for (bool json : {false, true}) {
    try {
      std::ostringstream out;
      describePackage(dir, out, json);
    } catch (const LoadError&) {
    }
  }
  return 0;
}
