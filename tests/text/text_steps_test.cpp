/*
 * Text controllers are driven here through scenario steps, the way a scenario file reaches them,
 * instead of by direct calls. The first test fixes which hooks each class answers to; the next
 * runs example packages with replaced steps and reads the results from the recorded trace. The
 * last two only load scenarios, checking that an unusable step is refused and that a step without
 * a matching hook is warned about.
 */
#include <gtest/gtest.h>

#include "support/example_run.h"
#include "support/load_error.h"
#include "text/appear.h"
#include "text/text_anim.h"

namespace fxkit {
namespace {

using test::runWith;

TEST(TextHooks, AreTheOnesEachClassOverrides) {
  // The set is worked out from the class alone, with no instance, so a hook counts when the class
  // overrides it, whether or not any package uses it.
  const HookSet text = hooksOf<TextAnim>();
  for (Hook h : {Hook::Start, Hook::SetProperty, Hook::Seek, Hook::SetDuration, Hook::Clear})
    EXPECT_TRUE(text.has(h));
  EXPECT_FALSE(text.has(Hook::Event));
  EXPECT_FALSE(text.has(Hook::SeekToTime));
  const HookSet appear = hooksOf<Appear>();
  EXPECT_TRUE(appear.has(Hook::Seek) && appear.has(Hook::SetDuration) && appear.has(Hook::Clear));
  EXPECT_FALSE(appear.has(Hook::SetProperty));
}

// The characters of the last "characters" record.
Json lastCharacters(const test::ExampleRun& run) {
  // Later records overwrite earlier ones, so the state after the final step wins. A run without
  // such a record gives a null value.
  Json last;
  for (const Json& r : run.records)
    if (r["op"] == "characters") last = r["characters"];
  return last;
}

TEST(TextSteps, ReachTheTextHooksThroughTheSeekAndTheirOwnSteps) {
  // The host's curveAngle 0 straightens the package's bend at the next seek.
  const auto bent = runWith("curved-text", Json::parse(R"([{"seek": 0}])"), false);
  const auto flat = runWith(
      "curved-text", Json::parse(R"([{"textProperty": ["curveAngle", 0]}, {"seek": 0}])"), false);
  EXPECT_NE(lastCharacters(bent)[1]["rotation"][2], 0);
  EXPECT_EQ(lastCharacters(flat)[1]["rotation"][2], 0);
  // anim_params replaced by the host: no curve and no rules left.
  const auto plain = runWith("curved-text", Json::parse(R"([{"animParams": {}}, {"seek": 0}])"), false);
  // The scale is checked for the rules and the rotation for the curve, as either could survive
  // without the other.
  EXPECT_EQ(lastCharacters(plain)[0]["scale"], Json::parse("[1, 1, 1]"));
  EXPECT_EQ(lastCharacters(plain)[1]["rotation"][2], 0);

  const auto fade = runWith(
      "appear", Json::parse(R"([{"setDuration": 4}, {"seek": 2}, {"clear": true}])"), false);
  // Half way through 4 s the ease gives 1 - 0.5² = 0.75, and clear then writes 1. The list must
  // match exactly, so setting the duration may not record a value for the caption.
  std::vector<double> caption;
  for (const Json& r : fade.records)
    if (r["op"] == "tween" && r["entity"] == "Caption") caption.push_back(r["value"]);
  EXPECT_EQ(caption, (std::vector<double>{0.75, 1}));
}

TEST(TextSteps, RefuseWhatTheyCannotUseWhenTheScenarioLoads) {
  struct Case {
    const char* example;
    const char* step;
    const char* names;
  };
  // The faults are a wrong value, a wrong type, a pair with one half absent, a sticker the
  // scenario does not list, and a sticker step in an example with no stickers section. Each
  // expected text is a part of the message that leads to the mistake.
  for (const Case& c : {
           Case{"appear", R"({"clear": false})", "steps[0].clear: true"},
           Case{"appear", R"({"setDuration": "2"})", "steps[0].setDuration"},
           Case{"curved-text", R"({"textProperty": ["curveAngle"]})", "[key, value]"},
           Case{"sticker-animated", R"({"sticker": "scripts/Other.lua"})", "\"stickers\""},
           Case{"sticker-animated", R"({"stickerPlay": ["frame"]})", "[animation, time]"},
           Case{"appear", R"({"stickerPlay": ["frame", 1]})", "\"stickers\" section"},
       }) {
    const std::string file = std::string(FXKIT_SOURCE_DIR) + "/examples/" + c.example + ".json";
    std::ifstream in(file);
    Json scenario = Json::parse(in);
    // The example's own steps are replaced by this one, which is why messages call it steps[0];
    // the rest of the scenario stays as it is on disk.
    scenario["steps"] = Json::array({Json::parse(c.step)});
    // Nothing is run: the refusal must come from loading, before any step takes effect.
    const std::string e = test::loadError([&] { loadScenario(scenario, file); });
    EXPECT_NE(e.find(c.names), std::string::npos) << c.step << ": " << e;
  }
}

// A text step that no controller of the package has the hook for loads, with one warning.
TEST(TextSteps, AStepNoControllerHasTheHookForIsWarnedAtLoad) {
  struct Case {
    const char* example;
    const char* step;
    const char* hook;  // empty: no warning
  };
  // The warning names the hook, not the step's key: a `textProperty` step is reported as lacking
  // `onSetProperty`.
  for (const Case& c : {
           Case{"appear", R"({"textProperty": ["x", 1]})", "onSetProperty"},
           Case{"linear-transition", R"({"clear": true})", "clear"},
           Case{"linear-transition", R"({"setDuration": 2})", "setDuration"},
           Case{"curved-text", R"({"textProperty": ["x", 1]})", ""},
       }) {
    const std::string file = std::string(FXKIT_SOURCE_DIR) + "/examples/" + c.example + ".json";
    std::ifstream in(file);
    Json scenario = Json::parse(in);
    scenario["steps"] = Json::array({Json::parse(c.step)});
    Scenario s = loadScenario(scenario, file);
    const std::string want = std::string("steps[0]: no controller of the package has the ") + c.hook +
                             " hook; this step changes nothing";
    // Other warnings are tolerated; only those containing the whole sentence count, and a repeated
    // one would fail the test.
    int found = 0;
    for (const std::string& w : s.fx->warnings) found += w.find(want) != std::string::npos;
    EXPECT_EQ(found, *c.hook ? 1 : 0) << c.example << " " << c.step;
  }
}

}  // namespace
}  // namespace fxkit
