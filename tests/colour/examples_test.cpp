// What the colour examples' goldens cannot show, since a golden holds only the steps its
// example takes: once an example has run, a frame with nothing new sends nothing, and a reset
// brings every parameter back to what the effect sent at start.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"

namespace fxkit {
namespace {

// The trace records of example `name` run with `more` steps after its own (or in their
// place), and the number of its own steps.
struct ExampleRun {
  std::vector<Json> records;
  int ownSteps = 0;
};
ExampleRun runWith(const std::string& name, const Json& more, bool ownSteps = true) {
  const std::string file = std::string(FXKIT_SOURCE_DIR) + "/examples/" + name + ".json";
  std::ifstream in(file);
  Json scenario = Json::parse(in);
  ExampleRun run;
  if (!ownSteps) scenario["steps"] = Json::array();
  run.ownSteps = static_cast<int>(scenario["steps"].size());
  for (const Json& step : more) scenario["steps"].push_back(step);
  Scenario s = loadScenario(scenario, file);
  std::ostringstream out;
  runScenario(s, out, true);
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) run.records.push_back(Json::parse(l));
  return run;
}

std::vector<std::string> linesFromStep(const ExampleRun& run, int step) {
  std::vector<std::string> out;
  for (const Json& r : run.records)
    if (r.value("step", -1) >= step) out.push_back(r.dump());
  return out;
}

// The last value each material parameter was sent, by "material.param".
std::map<std::string, Json> lastValues(const ExampleRun& run) {
  std::map<std::string, Json> out;
  for (const Json& r : run.records)
    if (r["op"] == "material")
      out[r["material"].get<std::string>() + "." + r["param"].get<std::string>()] = r["value"];
  return out;
}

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
  struct Case {
    const char* example;
    std::vector<std::string> kept;  // what a reset leaves as the example set it
  };
  for (const Case& c : {
           Case{"hsl-named", {"hsl.u_userColorHueRange"}},  // picked colours stay
           // The selected colour stays; the texel offsets follow the input's new size.
           Case{"chroma", {"chroma.selectedColour", "chroma.widthOffset", "chroma.heightOffset"}},
       }) {
    auto want = lastValues(runWith(c.example, Json::array({kFrame}), false));
    const auto got = lastValues(runWith(c.example, Json::array({reset, kFrame})));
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
