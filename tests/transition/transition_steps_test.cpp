// The transitionInputs and timestamp steps: what they publish and set, and what they refuse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/load_error.h"
#include "host/scenario.h"
#include "support/temp_dir.h"
#include "transition/linear_transition.h"

namespace fxkit {
namespace {

using test::TempDir;

// Two pixels wide and fully red, so a width of 2 and a first byte of 255 identify it after
// publishing.
const std::string kRed = R"({"$image": {"width": 2, "height": 1, "channels": 4, "fill": [255, 0, 0, 255]}})";

// The place of the load error of a scenario of these steps, or "" when it loaded (into *loaded).
std::string errorPlace(const TempDir& dir, const std::string& steps, Scenario* loaded = nullptr) {
  // The steps act on the scene itself, so a package without entities is enough.
  dir.write("pkg/package.json", R"({"name": "fx", "entities": []})");
  const auto file = dir.write("s.json", R"({"package": "pkg", "steps": )" + steps + "}");
  // Only a LoadError becomes a place; any other exception leaves the function and fails the test.
  try {
    Scenario s = loadScenario(file);
    if (loaded) *loaded = std::move(s);
  } catch (const LoadError& e) {
    return e.place();
  }
  return "";
}

TEST(TransitionSteps, PublishTheInputsAndSetTheTimestamp) {
  TempDir dir;
  Scenario s;
  // Must stop the test on failure, because s is filled only when loading succeeds and s.fx is used
  // below.
  ASSERT_EQ(errorPlace(dir, "[{\"transitionInputs\": [" + kRed + ", " + kRed + "]}, {\"timestamp\": 0.5}, {\"frame\": 0.25}]", &s), "");
  std::ostringstream out;
  runScenario(s, out, true);
  Scene& scene = s.fx->scene();
  for (const char* name : {kTransitionInput0, kTransitionInput1}) {
    TexturePtr t = scene.sharedTexture(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(scene.render().readPixels(*t)[0], 255);
  }
  EXPECT_EQ(scene.timestamp(), 0.75);  // the frame advances from the timestamp set
  EXPECT_NE(out.str().find(R"("op":"sharedTexture","name":"#TransitionInput1","texture":"transitionInput1")"),
            std::string::npos)
      << out.str();
}

// The place is as narrow as the fault allows: a list with one image instead of two is reported as
// a whole, a bad second element as [1], and an extra key such as "dt" under its own name. A zero
// width is refused here too, before any step runs.
TEST(TransitionSteps, MalformedStepsAreRefusedAtLoad) {
  struct Case {
    std::string steps, place;
  };
  const Case cases[] = {
      {"[{\"transitionInputs\": [" + kRed + "]}]", "steps[0].transitionInputs"},
      {"[{\"transitionInputs\": [" + kRed + ", 3]}]", "steps[0].transitionInputs[1]"},
      {"[{\"transitionInputs\": {}}]", "steps[0].transitionInputs"},
      {"[{\"transitionInputs\": [" + kRed + R"(, {"$image": {"width": 0, "height": 4, "channels": 4, "fill": [0, 0, 0, 0]}}]}])",
       "steps[0].transitionInputs[1]"},
      {R"([{"timestamp": "soon"}])", "steps[0].timestamp"},
      {R"([{"timestamp": 1, "dt": 2}])", "steps[0].dt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EXPECT_EQ(errorPlace(dir, c.steps), c.place) << c.steps;
  }
}

}  // namespace
}  // namespace fxkit
