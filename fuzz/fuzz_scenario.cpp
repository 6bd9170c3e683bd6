// The scenario reader: any bytes as a scenario file beside the sample packages, loaded from
// the file as `fxkit run` loads it and, when small enough, run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "host/scenario.h"

namespace fs = std::filesystem;
using namespace fxkit;

namespace {
// A folder of our own, so that snapshots land there: examples/ holds the scenario, the
// examples' images and the sample PNGs (good and broken); packages/ links to the sample
// packages.
fs::path scenarioFile() {
  static const fs::path file = [] {
    const fs::path& dir = fuzz::ownFolder("fuzz_scenario");
    fs::create_directories(dir / "examples");
    fuzz::writeFiles(dir / "examples", fuzz::samplePngs());
    const fs::path examples = fs::path(FXKIT_SOURCE_DIR) / "examples";
    for (const auto& f : fs::recursive_directory_iterator(examples))
      if (f.is_regular_file() && f.path().extension() == ".png") {
        const fs::path to = dir / "examples" / fs::relative(f.path(), examples);
        fs::create_directories(to.parent_path());
        fs::copy_file(f.path(), to, fs::copy_options::overwrite_existing);
      }
    std::error_code ec;
    fs::create_directory_symlink(fs::path(FXKIT_SOURCE_DIR) / "packages", dir / "packages", ec);
    return dir / "examples" / "fuzz.json";
  }();
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const fs::path file = scenarioFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  try {
    Scenario s = loadScenario(file);
    // Loaded, so the text is valid JSON.
    const Json j = parseJsonText(text, file.string());
    if (!fuzz::cheapToRun(j) || !fuzz::smallSizes(j)) return 0;
    fuzz::CheckingSink sink;
    s.fx->scene().trace().setSink(&sink);
    std::ostringstream out;
    runScenario(s, out, true);
    s.fx->scene().trace().setSink(nullptr);
  } catch (const LoadError&) {
  }
  return 0;
}
