// The embedding API (fxkit/effect.h) as an application uses it: the scenario steps sent one by
// one give the same trace as `fxkit run`, and bad calls are refused with a message and change
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "foundation/json_at.h"
#include "fxkit/effect.h"
#include "fxkit/version.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// Drives an Effect directly through its public calls and compares what its trace and warning
// callbacks hear with the golden traces kept beside the example scenarios. replayOf turns a
// scenario file into an effect and its unsent steps, and a Heard is attached before the first of
// them so that no line is missed. Where a whole golden must match, the steps go in order and the
// effect is destroyed before the comparison. The refusal tests expect an Error whose message holds
// a given fragment, so the wording around that fragment is free to change.
const fs::path kSource = FXKIT_SOURCE_DIR;
// Built from kSource at start-up, so it must stay below it: such constants of one source file are
// initialised in the order they are declared.
const fs::path kCombined = kSource / "packages/combined-adjustment";

// getline drops the line ends, so the result compares directly with the lines onTrace hands over.
// A file that cannot be opened gives an empty list and no error of its own; it shows up as a
// mismatch against a trace that has lines.
std::vector<std::string> fileLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// An effect of the scenario's package and options, its trace and warnings kept; the steps
// are the caller's to send.
struct Heard {
  std::vector<std::string> trace, warnings;
  // The callbacks hold this object's address and append to its vectors, so the object must stay in
  // place while the effect can still call them. Each view is copied into a string, so nothing
  // depends on how long the view stays valid.
  void listen(Effect& e) {
    e.onTrace([this](std::string_view l) { trace.emplace_back(l); });
    e.onWarning([this](std::string_view l) { warnings.emplace_back(l); });
  }
};

// The steps are kept apart from the effect, so a caller can attach listeners before anything is
// sent and look at the effect between two steps.
struct Replay {
  Effect effect;
  std::vector<std::string> steps;  // as JSON text
};
// The package path is taken relative to the scenario's folder, not the working directory. A
// scenario without an input or a seed leaves the defaults of EffectOptions, but an input that is
// present must give both width and height, as both are read without a check.
Replay replayOf(const fs::path& scenario, const fs::path& outDir) {
  const Json j = parseJsonFile(scenario);
  EffectOptions o;
  if (j.contains("input")) {
    o.inputWidth = j["input"]["width"].get<int>();
    o.inputHeight = j["input"]["height"].get<int>();
  }
  o.authoring = j.value("authoring", false);
  if (j.contains("seed")) o.seed = j["seed"].get<std::uint64_t>();
  o.outDir = outDir;
  o.stepsFile = scenario;
  Replay r{Effect(scenario.parent_path() / j["package"].get<std::string>(), o), {}};
  for (const Json& step : j["steps"]) r.steps.push_back(step.dump());
  return r;
}

TEST(EffectApi, EveryExampleSentStepByStepTracesItsGolden) {
  std::vector<fs::path> scenarios;
  // The goldens lie in the same folder; the extension of curves.trace.jsonl is .jsonl, so the
  // filter passes over them.
  for (const auto& e : fs::directory_iterator(kSource / "examples"))
    if (e.path().extension() == ".json") scenarios.push_back(e.path());
  ASSERT_FALSE(scenarios.empty());
  for (const fs::path& scenario : scenarios) {
    SCOPED_TRACE(scenario.filename().string());
    test::TempDir out;
    Replay r = replayOf(scenario, out.path());
    Heard heard;
    heard.listen(r.effect);
    for (const std::string& step : r.steps) r.effect.step(step);
    // Comes before the comparison, so that any lines written while destroying are part of the
    // trace.
    r.effect.destroy();
    fs::path golden = scenario;
    // Only the last extension is swapped: cutout-brush.json gives cutout-brush.trace.jsonl.
    golden.replace_extension(".trace.jsonl");
    EXPECT_EQ(heard.trace, fileLines(golden));
  }
}

TEST(EffectApi, ConveniencesAreTheirStepsAndPixelsAreWhatASnapshotDigests) {
  // event, frame and seek are the steps they stand for: the combined-adjustment example.
  Heard heard;
  {
    Effect e(kCombined);
    heard.listen(e);
    e.frame(0.033);
    // A list and not a map, because the order of the events counts: the traces are compared line
    // by line.
    for (const auto& [key, value] : std::vector<std::pair<std::string, double>>{
             {"temperature_intensity", 1}, {"contrast_intensity", 0.5}, {"shadow_intensity", -0.4},
             {"black_intensity", 0.2}, {"fade_intensity", 0.3}})
      e.event(key, value);
    e.frame(0.033);
    e.destroy();
    EXPECT_TRUE(e.destroyed());
  }
  EXPECT_EQ(heard.trace, fileLines(kSource / "examples/combined-adjustment.trace.jsonl"));

  // The pixels of the texture a snapshot step digests are the ones it digests.
  test::TempDir out;
  Replay r = replayOf(kSource / "examples/cutout-brush.json", out.path());
  Heard shots;
  shots.listen(r.effect);
  for (const std::string& step : r.steps) {
    r.effect.step(step);
    // A step may trace nothing, and back() on an empty vector is undefined.
    if (shots.trace.empty()) continue;
    const Json last = Json::parse(shots.trace.back());
    if (last["op"] != "snapshot") continue;
    // Read straight after the snapshot step, before a later step can draw into the same texture
    // and change what the digest stands for.
    const Effect::Pixels p = r.effect.pixels(last["texture"].get<std::string>());
    EXPECT_EQ(p.width, last["width"].get<int>());
    EXPECT_EQ(p.height, last["height"].get<int>());
    EXPECT_EQ(pixelDigest(p.width, p.height, p.rgba), last["digest"].get<std::string>());
  }
  const std::vector<std::string> names = r.effect.renderTextures();
  for (const char* name : {"effectOutput", "cutoutMask"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// What a call refused must leave: no trace line of its own, and the combined-adjustment
// example, run after it, traces its golden (the refused call took no step number).
TEST(EffectApi, BadCallsAreRefusedWithAMessageAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(Effect&)> call;
    const char* message;  // what the Error's message holds
    // False for the cases that destroy the effect themselves: nothing can run after them, so only
    // the message is checked.
    bool leavesItUsable = true;
  };
  // Each case gets a new effect, so the refused call is its first step and the messages say
  // steps[0]. NaN and infinity go through event and seek, which take numbers, because JSON text
  // has no way to write them.
  const std::vector<Case> cases{
      {"malformed step JSON", [](Effect& e) { e.step("{\"frame\": "); }, "effect: at steps[0]"},
      {"not an object", [](Effect& e) { e.step("[1, 2]"); }, "effect: at steps[0]: an object"},
      {"a misspelt step key", [](Effect& e) { e.step(R"({"fram": 0.1})"); },
       "did you mean \"frame\"?"},
      {"an unknown event kind", [](Effect& e) { e.step(R"({"event": ["contrast_intensity", 1], "kind": "touch"})"); },
       "effect: at steps[0].kind: \"set-intensity\", \"node-update\" or an event kind number"},
      {"an event that is not a list", [](Effect& e) { e.step(R"({"event": "contrast_intensity"})"); },
       "effect: at steps[0].event"},
      {"a negative frame", [](Effect& e) { e.frame(-1); }, "a time of 0 seconds or more"},
      {"NaN in an event", [](Effect& e) { e.event("contrast_intensity", std::nan("")); },
       "effect: at steps[0].event: a finite number"},
      {"infinity in a seek", [](Effect& e) { e.seek(1.0 / 0.0); }, "effect: at steps[0].seek: a finite number"},
      {"pixels of a missing texture", [](Effect& e) { (void)e.pixels("nowhere"); },
       "\"nowhere\" is not one; the effect has"},
      {"a step after destroy", [](Effect& e) { e.destroy(); e.frame(0.033); },
       "frame: the effect is destroyed", false},
      {"pixels after destroy", [](Effect& e) { e.destroy(); (void)e.pixels("effectOutput"); },
       "pixels: the effect is destroyed", false},
  };
  const std::vector<std::string> golden = fileLines(kSource / "examples/combined-adjustment.trace.jsonl");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Effect e(kCombined);
    Heard heard;
    heard.listen(e);
    // A call that returns normally reaches ADD_FAILURE, which records the failure without leaving
    // the loop, so the remaining cases still run.
    try {
      c.call(e);
      ADD_FAILURE() << "no Error";
    } catch (const Error& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
    if (!c.leavesItUsable) continue;
    EXPECT_TRUE(heard.trace.empty());
    e.frame(0.033);
    // One event goes as JSON text and the others through event(), and the golden must match all
    // the same.
    e.step(R"({"event": ["temperature_intensity", 1]})");
    e.event("contrast_intensity", 0.5);
    e.event("shadow_intensity", -0.4);
    e.event("black_intensity", 0.2);
    e.event("fade_intensity", 0.3);
    e.frame(0.033);
    e.destroy();
    EXPECT_EQ(heard.trace, golden);
  }
}

// Lets a row of a case table start from the default options and change one field inside its
// initialiser.
EffectOptions optionsWith(const std::function<void(EffectOptions&)>& set) {
  EffectOptions o;
  set(o);
  return o;
}

TEST(EffectApi, LoadsAreRefusedWithTheMessagesFxkitRunPrints) {
  test::TempDir dir;
  // Valid JSON with a number for its entities, so the refusal has to come from checking the
  // contents, not from parsing.
  dir.write("broken/package.json", R"({"name": "broken", "entities": 3})");
  // The sizes are tried on both sides of the range, 20000 above 16384 and -1 below 1. The seed is
  // 9007199254740993, the first whole number a double cannot hold exactly.
  const struct {
    const char* what;
    fs::path package;
    EffectOptions options;
    const char* message;
  } cases[] = {
      {"a missing package", dir.path() / "nowhere", {}, "a package folder holding package.json"},
      {"a broken package", dir.path() / "broken", {}, "package.json: at entities"},
      {"an unknown driver", kCombined, optionsWith([](EffectOptions& o) { o.driver = "vulkan"; }), "driver: one of \"cpu\", \"null\", \"gles\""},
      {"an input too large", kCombined, optionsWith([](EffectOptions& o) { o.inputWidth = 20000; }), "input size: from 1 to 16384"},
      {"a negative input", kCombined, optionsWith([](EffectOptions& o) { o.inputHeight = -1; }), "input size"},
      {"a seed past 2^53", kCombined, optionsWith([](EffectOptions& o) { o.seed = (std::uint64_t{1} << 53) + 1; }), "seed: a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Effect e(c.package, c.options);
      ADD_FAILURE() << "no Error";
    } catch (const Error& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
  }
}

TEST(EffectApi, ACallbackThatThrowsFailsItsCallAndTheTraceGoesOn) {
  Effect e(kCombined);
  int lines = 0;
  bool thrown = false;
  // The line is counted before the throw, so the failed one counts too, and the flag limits the
  // throw to the first line heard.
  e.onTrace([&](std::string_view) {
    ++lines;
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("listener broke");
    }
  });
  EXPECT_THROW(e.frame(0.033), std::runtime_error);
  // Taken after the failed frame, so the growth checked below can come only from the event and the
  // frame that follow.
  const int afterFirst = lines;
  e.event("contrast_intensity", 0.5);
  e.frame(0.033);
  EXPECT_GT(lines, afterFirst);  // the writer did not take the throw for a closed stream
}

TEST(EffectApi, AMisspeltKeyIsWarnedOnceAtTheStepThatFirstSendsIt) {
  Effect e(kCombined);
  Heard heard;
  heard.listen(e);
  e.frame(0.033);
  // The frame above was steps[0], so the first of these events is steps[1]; the other two must add
  // no warning. None of them may throw, since an unknown key is a warning and not a refusal.
  for (int i = 0; i < 3; ++i) e.event("contrast_intensty", 0.5);
  // An ASSERT, because the next lines index the first warning.
  ASSERT_EQ(heard.warnings.size(), 1u);
  EXPECT_NE(heard.warnings[0].find("effect: at steps[1]"), std::string::npos) << heard.warnings[0];
  EXPECT_NE(heard.warnings[0].find("\"contrast_intensity\""), std::string::npos) << heard.warnings[0];
}

TEST(EffectApi, VersionIsTheProjectsOne) { EXPECT_EQ(version(), FXKIT_VERSION_STRING); }

}  // namespace
}  // namespace fxkit
