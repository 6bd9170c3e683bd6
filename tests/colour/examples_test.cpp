// What the colour examples' goldens cannot show, since a golden holds only the steps its
// example takes: once an example has run, a frame with nothing new sends nothing, and a reset
// brings every parameter back to what the effect sent at start. (And each example runs.)
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/catalog.h"
#include "host/scenario.h"
#include "support/example_run.h"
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

using test::ExampleRun;
using test::lastValues;
using test::linesFromStep;
using test::runWith;

const Json kFrame = {{"frame", 0.033}};

// HSL by colour is left out: it sends its whole set every frame.
TEST(ColourExamples, AFrameWithNothingNewSendsNothing) {
  for (const char* name :
       {"hsl-seven-range", "curves", "wheels-log", "wheels-primary", "chroma", "chroma-legacy"}) {
    // The first frame may still send what the example's last events stored.
    const ExampleRun run = runWith(name, Json::array({kFrame, kFrame}));
    EXPECT_EQ(linesFromStep(run, run.ownSteps + 1), std::vector<std::string>{}) << name;
  }
}

TEST(ColourExamples, AResetRestoresWhatTheEffectSentAtStart) {
  const Json reset = {{"event", Json::array({"reset_params", 1})}};
  const Json warm = {{"event", Json::array({"temperature_intensity", 0.7})}};
  struct Case {
    const char* example;
    std::vector<std::string> kept;  // what a reset leaves as the example set it
    Json before = Json::array();    // steps between the example and the reset
  };
  for (const Case& c : {
           Case{"hsl-named", {"hsl.u_userColorHueRange"}},  // picked colours stay
           // The selected colour stays; the texel offsets follow the input's new size.
           Case{"chroma", {"chroma.selectedColour", "chroma.widthOffset", "chroma.heightOffset"}},
           // Both examples end neutral: a warmer setting first.
           Case{"tone-temperature-v2", {}, Json::array({warm, kFrame})},
           Case{"tone-temperature-v3", {}, Json::array({warm, kFrame})},
       }) {
    auto want = lastValues(runWith(c.example, Json::array({kFrame}), false));
    Json more = c.before;
    more.push_back(reset);
    more.push_back(kFrame);
    const ExampleRun run = runWith(c.example, more);
    EXPECT_NE(linesFromStep(run, run.ownSteps + static_cast<int>(c.before.size())),
              std::vector<std::string>{})
        << c.example << ": the reset sends nothing";
    const auto got = lastValues(run);
    for (const std::string& k : c.kept) {
      ASSERT_TRUE(got.contains(k)) << c.example << " " << k;
      EXPECT_NE(got.at(k), want[k]) << c.example << ": the example does not change " << k;
      want[k] = got.at(k);
    }
    EXPECT_EQ(got, want) << c.example;
  }
}

}  // namespace
}  // namespace fxkit
