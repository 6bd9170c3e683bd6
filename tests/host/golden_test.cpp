// Every example against its golden trace: a change that alters what controllers send shows
// up here, line by line (tools/update-goldens.sh rewrites them on purpose).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(GoldenTraces, EveryExampleMatchesItsGoldenTrace) {
  std::vector<fs::path> examples;
  for (const auto& e : fs::directory_iterator(fs::path(FXKIT_SOURCE_DIR) / "examples"))
    if (e.path().extension() == ".json") examples.push_back(e.path());
  ASSERT_FALSE(examples.empty());
  test::TempDir snapshots;
  for (const auto& ex : examples) {
    SCOPED_TRACE(ex.filename().string());
    fs::path golden = ex;
    golden.replace_extension(".trace.jsonl");
    std::ifstream g(golden);
    ASSERT_TRUE(g) << "no golden trace " << golden;
    Scenario s = loadScenario(ex);
    s.settings.outDir = snapshots.path();  // never into the checkout
    std::ostringstream out;
    runScenario(s, out, true);
    std::istringstream got(out.str());
    const auto want = linesOf(g), have = linesOf(got);
    for (std::size_t i = 0; i < std::min(want.size(), have.size()); ++i)
      ASSERT_EQ(have[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(have.size(), want.size());
  }
}

}  // namespace
}  // namespace fxkit
