#include <gtest/gtest.h>

#include <sstream>

#include "host/scenario.h"

namespace fxkit {
namespace {

// Each colour sample package loads and its example scenario runs to the end.
TEST(ColourExamples, EveryExampleRuns) {
  for (const char* name : {"hsl-named", "hsl-seven-range", "curves", "wheels-log", "wheels-primary", "chroma",
                           "chroma-legacy"}) {
    Scenario s = loadScenario(std::string(FXKIT_SOURCE_DIR) + "/examples/" + name + ".json");
    std::ostringstream out;
    runScenario(s, out, true);
    EXPECT_NE(out.str().find("\"op\":\"material\""), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace fxkit
