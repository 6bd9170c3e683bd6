/*
 * Loads and runs scenarios whose steps press a controller's button, given by entity and button
 * name. `scenario` wraps a JSON list of steps into a file; the first test runs it and reads the
 * trace, while the second expects loadScenario itself to refuse a press it cannot match, before a
 * step has run.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/scenario.h"
#include "support/load_error.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// A scenario of the orra-tree sample package with these steps.
std::filesystem::path scenario(const test::TempDir& dir, const std::string& steps) {
  return dir.write("s.json", R"({"package": ")" + std::string(FXKIT_SOURCE_DIR) +
                                 R"(/packages/orra-tree", "steps": )" + steps + "}");
}

TEST(PressStep, RunsTheButtonsMethodWhenTheStepIsReached) {
  test::TempDir dir;
  Scenario s = loadScenario(scenario(dir, R"([{"frame": 0.1}, {"press": {"entity": "OrraManager", "button": "ReRender"}}])"));
  std::ostringstream out;
  runScenario(s, out, true);
  const std::string trace = out.str();
  const auto pos = trace.find("OrraRoot camera_count: 6");
  ASSERT_NE(pos, std::string::npos);
  // Both searches go backwards from the message and agree when the nearest "step" marker before it
  // is that of step 1, the press. Had the message come under step 0, the first would stop at that
  // marker and the second would find none. The comma keeps step 10 from passing as step 1.
  EXPECT_EQ(trace.rfind("\"step\":", pos), trace.rfind("\"step\":1,", pos)) << "reported under the press step";
}

TEST(PressStep, AButtonTheControllerDoesNotHaveStopsTheLoad) {
  struct Case {
    const char* press;
    const char* message;
  };
  const Case cases[] = {
      {R"({"entity": "OrraManager", "button": "Render"})",
       R"(at steps[0].press: an entity whose controller has the button "Render" (entity "OrraManager"; it has "ReRender"))"},
      {R"({"entity": "PassA1", "button": "ReRender"})",
       R"(at steps[0].press: an entity whose controller has the button "ReRender" (entity "PassA1"))"},
      {R"({"entity": "Nobody", "button": "ReRender"})", R"((entity "Nobody"))"},
      {R"({"entity": "OrraManager"})", "at steps[0].press"},
      {R"({"entity": "OrraManager", "button": "ReRender", "twice": true})", "at steps[0].press"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string error =
        test::loadError([&] { loadScenario(scenario(dir, std::string(R"([{"press": )") + c.press + "}]")); });
    EXPECT_NE(error.find(c.message), std::string::npos) << c.press << "\n" << error;
  }
}

}  // namespace
}  // namespace fxkit
