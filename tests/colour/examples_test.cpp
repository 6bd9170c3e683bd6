#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/catalog.h"
#include "host/scenario.h"
#include "support/examples.h"

namespace fxkit {
namespace {

// Each colour sample package loads and its example scenario runs to the end.
TEST(ColourExamples, EveryExampleRuns) {
  std::vector<std::string> colourIds;
  for (const CatalogFamily& f : catalogFamilies())
    if (f.family == "colour") colourIds = f.moduleIds;
  const auto colour = test::examplesWhere([&](const test::Example& e) {
    if (!e.package.contains("modules")) return false;
    for (const auto& [path, id] : e.package["modules"].items())
      if (std::find(colourIds.begin(), colourIds.end(), id) != colourIds.end()) return true;
    return false;
  });
  EXPECT_FALSE(colour.empty());
  for (const test::Example& e : colour) {
    Scenario s = loadScenario(e.scenario);
    std::ostringstream out;
    runScenario(s, out, true);
    EXPECT_NE(out.str().find("\"op\":\"material\""), std::string::npos) << e.name;
  }
}

}  // namespace
}  // namespace fxkit
