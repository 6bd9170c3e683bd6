// Outside input written to break the readers: each case once crashed, hung, or was taken
// silently; now each is refused with the file and the place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "deformation/liquify.h"
#include "engine/brush/brush_system.h"
#include "engine/assets/png_file.h"
#include "face/skin_smoothing.h"
#include "host/catalog.h"
#include "foundation/load_error.h"
#include "host/package.h"
#include "host/scenario.h"
#include "support/load_error.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// Template for a package whose two placeholders, MASK and TIME, stand unquoted where JSON expects
// a value. It is not valid JSON until package() fills both, and a case can therefore put a number,
// a fraction or a whole object in either place.
const char* kPackage = R"({
  "modules": {"scripts/S.lua": "seek_mode/splendor"},
  "materials": [{"name": "m", "params": {"iTime": 0}}],
  "entities": [
    {"name": "Cam", "components": [{"type": "camera", "layerMask": MASK}]},
    {"name": "SeekModeScript", "components": [
      {"type": "host", "module": "scripts/S", "class": "SeekModeScript", "properties": {"curTime": TIME}}]}
  ]
})";

// Fills the template with raw JSON text. With the defaults, layer mask 1 and time 1.5, the package
// is a valid one, so a test that changes one argument knows which value caused the refusal.
std::string package(const std::string& mask = "1", const std::string& time = "1.5") {
  std::string s = kPackage;
  // The search is case-sensitive and takes the first match, so the keys layerMask, iTime and
  // curTime are left alone. The 4 is the length of both placeholders. The mask goes in first, so
  // its text must not contain TIME.
  s.replace(s.find("MASK"), 4, mask);
  s.replace(s.find("TIME"), 4, time);
  return s;
}

// Wraps the inner text in that many arrays: nested(2) gives [[0]]. The result has no spaces, which
// lets a test compare it directly with dumped JSON.
std::string nested(std::size_t levels, const std::string& inner = "0") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}


// Each case pairs a text with the start of the place and a part of the reason that the error must
// name. Text that fails while numbers or syntax are read is placed by line, while faults of
// structure are placed by their path in the document.
TEST(JsonReader, RefusesWhatTheConvertersCannotTakeWithThePlace) {
  struct Case {
    std::string text, place, expected;
  };
  // The largest double is about 1.8e308, so both 1e400 and -1e999 are out of range. The depth
  // cases go one level past the limit and then far past it, the second inside an object to show
  // that the path leads to the offending step.
  const Case cases[] = {
      {R"({"seek": 1e400})", "line 1, column", "within the range of a double"},
      {R"({"a": [-1e999]})", "line 1", "within the range of a double"},
      {nested(kMaxJsonDepth + 1), "[0]", "at most 256 levels"},
      {R"({"steps": [)" + nested(20000) + "]}", "steps[0]", "at most 256 levels"},
      {R"({"a": {"b": 1, "b": 2}})", "a.b", "a key given once"},
      {"{\"a\\u0000b\": 1}", "top level", "keys without NUL"},
      {"{\"a\": ", "line 1", "valid JSON"},
  };
  for (const Case& c : cases) {
    const std::string msg = test::loadError([&] { parseJsonText(c.text, "f.json"); });
    // The place is matched as a prefix straight after "f.json: at ", so a case may leave out the
    // column or the deeper part of the path.
    EXPECT_NE(msg.find("f.json: at " + c.place), std::string::npos)
        << c.text.substr(0, 40) << ": " << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  // The limit itself is allowed: arrays nested exactly kMaxJsonDepth deep parse and dump back to
  // the same text, while one level more is refused above.
  EXPECT_EQ(parseJsonText(nested(kMaxJsonDepth), "f.json").dump(), nested(kMaxJsonDepth));
  // The explicit length 3 keeps the NUL and the b in the string. Built from the literal alone, it
  // would end at the NUL and hold just "a", and there would be nothing to refuse.
  EXPECT_EQ(test::loadError([] { JsonAt(Json(std::string("a\0b", 3)), "f.json", "k").text(); }),
            "f.json: at k: a text without NUL characters");
}

// Four paths that cannot be read as a JSON file: a folder, a missing file, a pipe and a file that
// is too big. They share the opening of the message, and the reason differs.
TEST(JsonReader, ReadsOnlyRegularFiles) {
  test::TempDir dir;
  auto fifo = dir.path() / "pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit, so the case sits right at the boundary.
  dir.write("big.json", std::string(kMaxFileBytes + 1, ' '));
  struct Case {
    std::filesystem::path file;
    std::string expected;
  };
  const Case cases[] = {
      {dir.path(), "a folder, not a file"},
      {dir.path() / "missing.json", "no such file"},
      {fifo, "not a regular file"},  // would block forever if opened for reading
      {dir.path() / "big.json", "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    const std::string msg = test::loadError([&] { parseJsonFile(c.file); });
    EXPECT_NE(msg.find(c.file.string() + ": at top level: a readable JSON file"), std::string::npos)
        << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
}

// Numbers that are fine as JSON but not for their destination: the layer mask needs a whole number
// from 0, the property a finite one. JSON has no literal for NaN or infinity, so those cases use
// the $number form.
TEST(PackageLoader, NumbersMustFitWhereTheyGo) {
  struct Case {
    std::string mask, time, place, expected;
  };
  const Case cases[] = {
      {"-1", "1.5", "entities[0].components[0].layerMask", "a whole number from 0"},
      {"1.5", "1.5", "layerMask", "a whole number from 0"},
      {"1e30", "1.5", "layerMask", "a whole number from 0"},
      {"1", R"({"$number": "nan"})", "properties.curTime", "finite numbers"},
      {"1", R"({"$number": "-inf"})", "properties.curTime", "finite numbers"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("package.json", package(c.mask, c.time));
    const std::string msg =
        test::loadError([&] { loadPackage(dir.path(), catalogModules(), catalogPackageExtensions()); });
    EXPECT_NE(msg.find(c.place), std::string::npos) << c.mask << " " << c.time << ": " << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  test::TempDir dir;
  // This is 2^64 - 1, the largest 64-bit mask. A double cannot hold it exactly and would round it
  // to 2^64, so finding all 64 bits set shows that the mask keeps its full precision.
  dir.write("package.json", package("18446744073709551615"));
  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  EXPECT_EQ(fx->scene().find("Cam")->get<Camera>()->layerMask, ~std::uint64_t{0});
}

TEST(ScenarioLoader, ImagesAreCountedAtLoadAndBuiltWhenTheirStepRuns) {
  test::TempDir dir;
  dir.write("pkg/package.json", package());
  // A single pixel is enough: once the first step has used up the whole allowance, even the
  // smallest image exceeds it.
  ASSERT_TRUE(writePngUnder(dir.path(), "one.png", 1, 1, {0, 0, 0, 255}, nullptr));
  // 16384 x 16384 pixels of one channel are 268435456 bytes, exactly 256 MiB, so this image alone
  // reaches the limit without passing it.
  const std::string image = R"({"$image": {"width": 16384, "height": 16384, "channels": 1}})";
  const std::string png = R"({"$image": {"png": "one.png"}})";
  // One 256 MiB image fits; any image after it does not (a PNG counts the size its header
  // gives), and none was built to find that out.
  struct Case {
    std::string second;
    const char* place;
  };
  for (const Case& c : {
           Case{R"({"event": ["k", )" + image + "]}", "steps[1].event[1].$image"},
           Case{R"({"event": ["k", )" + png + "]}", "steps[1].event[1].$image.png"},
           Case{R"({"algorithmResult": {"node": "n", "images": {"H": )" + png + "}}}",
                "steps[1].algorithmResult.images.H.$image.png"},
       }) {
    // The first step always carries the image that fills the limit, so the error has to name the
    // second step. The scenario sits beside pkg and one.png, which it refers to by relative names.
    auto file = dir.write("s.json", R"({"package": "pkg", "steps": [{"event": ["k", )" + image +
                                        "]}, " + c.second + "]}");
    const std::string msg = test::loadError([&] { loadScenario(file); });
    // The added colon marks the end of the place. Without it, the case ending in $image would also
    // accept a message about $image.png.
    EXPECT_NE(msg.find(std::string(c.place) + ":"), std::string::npos) << msg;
    EXPECT_NE(msg.find("images of at most 256 MiB in all"), std::string::npos) << msg;
  }
}

// Frames cost time and timer ticks cost more: what a scenario's frame steps ask for in all is
// bounded at load, before anything runs, by the scenario's own numbers.
TEST(ScenarioLoader, FramesAndTimerTicksOfARunAreBounded) {
  // The count takes no tick shorter than the legacy controllers' timers have.
  static_assert(SkinSmoothing::kTimerPeriodMs >= kCountedTimerPeriodMs);
  static_assert(Liquify::kTimerPeriodMs >= kCountedTimerPeriodMs);
  test::TempDir dir;
  const std::string million = R"({"frames": 1000000})";
  // Ten steps of a million frames make 10000000, exactly the frame limit, which still loads. The
  // case that appends one more frame, even of 0 seconds, reaches 10000001 and is refused at
  // steps[10].
  std::string tenMillion = million;
  for (int i = 1; i < 10; ++i) tenMillion += ", " + million;
  struct Case {
    const char* package;  // a sample package
    std::string steps;
    std::string error;  // "" when it loads
  };
  // In the second case each half million frames of 0.1 s last 50000 s, or 5000000 ticks of 10 ms.
  // The two steps together meet the limit exactly, and the last frame of 0.01 s adds the one tick
  // too many, so steps[2] is named and not an earlier step.
  const Case cases[] = {
      // Skin smoothing ticks every 10 ms: 10^6 frames of 1000 s ask for 10^10 ticks.
      {"beauty-smooth", R"({"effectEvent": 0}, {"frames": 1000000, "dt": 1000})",
       "at steps[1]: at most 10000000 timer ticks in a run, counted at 10 ms a tick (the steps up "
       "to this one ask for 10000000000)"},
      {"beauty-smooth", R"({"frames": 500000, "dt": 0.1}, {"frames": 500000, "dt": 0.1}, {"frame": 0.01})",
       "at steps[2]: at most 10000000 timer ticks"},
      {"beauty-smooth", million, ""},  // at 1/30 s: 3.3 million ticks
      // Without a legacy controller no timer ticks: only the frames count.
      {"contrast-v1", R"({"frames": 1000000, "dt": 1000})", ""},
      {"contrast-v1", tenMillion, ""},
      {"contrast-v1", tenMillion + R"(, {"frame": 0})",
       "at steps[10]: at most 10000000 frames in a run (the steps up to this one ask for "
       "10000001)"},
  };
  for (const Case& c : cases) {
    auto file = dir.write("s.json", R"({"package": ")" + std::string(FXKIT_SOURCE_DIR) +
                                        "/packages/" + c.package + R"(", "steps": [)" + c.steps +
                                        "]}");
    // The scenario is loaded but not run, so cases with millions of frames stay cheap. An empty
    // message means that loading succeeded.
    const std::string msg = test::loadError([&] { loadScenario(file); });
    if (c.error.empty())
      EXPECT_EQ(msg, "") << c.package << ": " << c.steps.substr(0, 80);
    else
      EXPECT_EQ(msg.rfind(file.string() + ": " + c.error, 0), 0u) << msg;
  }
}

// The cutout-brush sample package beside a scenario of these steps.
std::filesystem::path brushScenario(const test::TempDir& dir, const std::string& steps) {
  // Safe to call repeatedly on one directory: the folder may exist already and the package copy
  // overwrites the last one. Each call also replaces s.json, so load a scenario before writing the
  // next.
  std::filesystem::create_directories(dir.path() / "pkg");
  std::filesystem::copy_file(
      std::filesystem::path(FXKIT_SOURCE_DIR) / "packages/cutout-brush/package.json",
      dir.path() / "pkg/package.json", std::filesystem::copy_options::overwrite_existing);
  return dir.write(
      "s.json",
      R"({"package": "pkg", "input": {"width": 8, "height": 8}, "steps": [)" + steps + "]}");
}

TEST(ScenarioRun, StrokesWithoutAFrameStopAtTheLimitAndWaitingRequestsAreReported) {
  test::TempDir dir;
  std::string steps;
  // The bound is inclusive, which gives one stroke more than the limit: steps 0 to 63 begin the 64
  // allowed, and steps[64] is refused.
  for (std::size_t i = 0; i <= StrokeCanvas::kMaxPendingStrokes; ++i)
    steps += std::string(i ? ", " : "") + R"({"strokeBegin": [0.5, 0.5]})";
  // Loading happens outside loadError because it must succeed here; the limit on strokes is met
  // while the scenario runs.
  Scenario many = loadScenario(brushScenario(dir, steps));
  std::ostringstream out;
  const std::string msg = test::loadError([&] { runScenario(many, out, true); });
  EXPECT_NE(msg.find("s.json: at steps[64]: at most 64 strokes begun between two frames"),
            std::string::npos)
      << msg;

  // The stroke is still finishing without a frame: both undos wait, and the run says so.
  Scenario waiting = loadScenario(brushScenario(
      dir, R"({"strokeBegin": [0.5, 0.5]}, {"strokeEnd": true}, {"undo": true}, {"undo": true})"));
  RunReport r = runScenario(waiting, out, true);
  EXPECT_TRUE(r.failures.empty());
  // Both undos are counted in a single notice, and waiting requests are not failures.
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0],
            "2 undo or redo requests were still waiting for a frame when the run ended and were "
            "not applied");

  // Stroke input queued behind a waiting undo is lost with it, and said so too.
  Scenario behind = loadScenario(brushScenario(dir, R"({"strokeBegin": [0.5, 0.5]}, {"strokeEnd": true},
      {"undo": true}, {"strokeBegin": [0.2, 0.2]}, {"strokeMove": [0.3, 0.3]})"));
  // One undo waits, and the strokeBegin and strokeMove after it make the two stroke inputs of the
  // message.
  r = runScenario(behind, out, true);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0],
            "1 undo or redo request and 2 stroke input requests were still waiting for a frame "
            "when the run ended and were not applied");
}

// Huge slider values must not put a non-finite number into a material line, and the run must say
// that something was wrong.
TEST(ScenarioRun, SlidersFarOutOfRangeSendNoNonFiniteValue) {
  struct Case {
    const char* package;
    const char* event;
  };
  // 2147483648 is 2^31, one more than a 32-bit signed integer holds, and 1e308 is close to the
  // largest double, so a small multiplication already overflows it.
  const Case cases[] = {
      {"combined-adjustment", R"(["contrast_intensity", 200])"},
      {"combined-adjustment", R"(["contrast_intensity", 2147483648])"},
      {"saturation", R"(["intensity", 1e308])"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    auto file = dir.write("s.json", std::string(R"({"package": ")") + FXKIT_SOURCE_DIR +
                                        "/packages/" + c.package + R"(", "steps": [{"event": )" +
                                        c.event + R"(}, {"frames": 2}]})");
    Scenario s = loadScenario(file);
    std::ostringstream out;
    runScenario(s, out, true);
    std::istringstream lines(out.str());
    int warnings = 0;
    for (std::string line; std::getline(lines, line);) {
      Json j = Json::parse(line);
      if (j["op"] == "material") {
        // A null in a material line is taken as the mark of a value that was not finite, so the
        // whole line is searched for it.
        EXPECT_EQ(line.find("null"), std::string::npos) << c.event << ": " << line;
      }
      if (j["op"] == "log" && j["tag"] == "engine") ++warnings;
    }
    // A clean trace is not enough: without at least one engine log line, a value could have been
    // dropped silently.
    EXPECT_GT(warnings, 0) << c.event;
  }
}

}  // namespace
}  // namespace fxkit
