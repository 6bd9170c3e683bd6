/*
 * Runs packages that have a legacy section and checks what their controllers send and how bad
 * input is refused. Most tests build a package text with legacyPackage, write it with a scenario
 * into a temporary directory, and go through runText or errorPlace to compare the trace or the
 * place of a LoadError. The last test skips scenarios: it loads a package with its own registry
 * and a small timer controller, then drives frames and events by hand. Repeated cases in one test
 * overwrite the same package and scenario files, so they must run one after another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "foundation/legacy_support.h"
#include "foundation/load_error.h"
#include "host/catalog.h"
#include "host/describe.h"
#include "host/legacy_host.h"
#include "host/scenario.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// The legacy argument is spliced in as raw JSON, so a case can pass a faulty section. The module
// id is bound to scripts/main.lua, the name a section must use to reach it. With no entities, the
// package has no component-style controllers.
std::string legacyPackage(const std::string& legacy,
                          const std::string& module = "face/face-shape-face-eye") {
  return R"({"name": "p", "modules": {"scripts/main.lua": ")" + module +
         R"("}, "entities": [], "legacy": )" + legacy + "}";
}
const std::string kFaceEye = legacyPackage(
    R"({"module": "scripts/main.lua", "features": [{"path": "fd_v5/", "kind": "reshape"}]})");

// Returns the whole trace of a run. A LoadError from loading or running passes through to the
// caller, which errorPlace relies on.
std::string runText(const fs::path& scenario) {
  Scenario s = loadScenario(scenario);
  std::ostringstream out;
  runScenario(s, out, true);
  return out.str();
}

// The place a load error names, or "" when loading succeeded.
std::string errorPlace(const TempDir& dir, const std::string& package, const std::string& steps) {
  // Both files are rewritten on each call, so one directory serves many cases. The package stays
  // behind afterwards, and a test may run another scenario against it.
  dir.write("pkg/package.json", package);
  dir.write("s.json", R"({"package": "pkg", "steps": )" + steps + "}");
  try {
    runText(dir.path() / "s.json");
  } catch (const LoadError& e) {
    // The place alone is kept; a test that needs the wording must catch the error itself. Other
    // exception types are not caught here and fail the test.
    return e.place();
  }
  return "";
}

TEST(LegacyScenario, ExamplesRun) {
  const auto legacy =
      test::examplesWhere([](const test::Example& e) { return e.package.contains("legacy"); });
  // Without this check the loop below would pass with nothing to run if the filter matched no
  // example.
  EXPECT_FALSE(legacy.empty());
  for (const test::Example& e : legacy)
    EXPECT_NE(runText(e.scenario).find("\"op\":\"feature\""), std::string::npos) << e.name;
  const std::string blusher = runText(fs::path(FXKIT_SOURCE_DIR) / "examples/makeup-blusher.json");
  EXPECT_EQ(
      blusher.substr(0, blusher.find('\n')),
      R"({"step":1,"op":"feature","path":"FaceMakeupV2_byTool","call":"setIntensity","key":"mask_vomrav2+2995","value":0.6})");
  const std::string pen = runText(fs::path(FXKIT_SOURCE_DIR) / "examples/removal-pen.json");
  // A result of 0 means that the trace begins with this text, not just that it occurs somewhere.
  EXPECT_EQ(pen.find(R"({"step":0,"op":"log","level":"console")"), 0u);
}

// The message lists the kinds from the runtime's table, as the package format names them.
TEST(LegacyScenario, AnUnknownFeatureKindListsEveryKind) {
  TempDir dir;
  dir.write("pkg/package.json",
            legacyPackage(R"({"module": "scripts/main.lua", "features": [{"path": "a", "kind": "sticker"}]})"));
  dir.write("s.json", R"({"package": "pkg", "steps": []})");
  try {
    runText(dir.path() / "s.json");
    // Reached when nothing was thrown. Without it the test would pass even if the unknown kind
    // were accepted.
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  R"(a feature kind: "generalEffect", "faceMakeup", "reshape" or "liquefy")"),
              std::string::npos)
        << e.what();
  }
}

TEST(LegacyScenario, PackageErrorsNameThePlace) {
  TempDir dir;
  struct Case {
    std::string package;
    std::string place;
  };
  // A repeated feature path is blamed on the later entry, hence features[1]. A module can fail in
  // two ways at the same place: its name is not among the package's modules, or the name leads to
  // a module that is refused as a legacy controller.
  const std::vector<Case> cases{
      {legacyPackage(
           R"({"module": "scripts/main.lua", "features": [{"path": "a", "kind": "sticker"}]})"),
       "legacy.features[0].kind"},
      {legacyPackage(
           R"({"module": "scripts/main.lua", "features": [{"path": "a", "kind": "reshape"}, {"path": "a", "kind": "liquefy"}]})"),
       "legacy.features[1].path"},
      {legacyPackage(
           R"({"module": "scripts/main.lua", "features": [{"path": "", "kind": "reshape"}]})"),
       "legacy.features[0].path"},
      {legacyPackage(R"({"module": "scripts/other.lua"})"), "legacy.module"},
      {legacyPackage(R"({"module": "scripts/main.lua"})", "seek_mode/splendor"), "legacy.module"},
      {legacyPackage(R"({"module": "scripts/main.lua", "effectManager": "partial"})"),
       "legacy.effectManager"},
      {legacyPackage(R"({"module": "scripts/main.lua", "timers": []})"), "legacy.timers"},
  };
  // The step list is empty, so the package is the one thing that can be refused.
  for (const Case& c : cases) EXPECT_EQ(errorPlace(dir, c.package, "[]"), c.place) << c.package;
}

TEST(LegacyScenario, StepErrorsNameThePlace) {
  TempDir dir;
  const std::string plain = R"({"name": "p", "entities": []})";
  EXPECT_EQ(errorPlace(dir, plain, R"([{"nodeUpdate": ["a", 1]}])"), "steps[0]");
  // The other way round: a package without component-style controllers refuses event and
  // seek steps, which nothing would receive.
  for (const char* step : {R"({"event": ["a", 1]})", R"({"seek": 1})"}) {
    // The valid frame step in front moves the faulty step to index 1, which shows that the place
    // follows the step's position.
    EXPECT_EQ(errorPlace(dir, kFaceEye, std::string("[{\"frame\": 0.1}, ") + step + "]"),
              "steps[1]")
        << step;
    EXPECT_EQ(errorPlace(dir, plain, std::string("[") + step + "]"), "steps[0]") << step;
  }
  struct Case {
    std::string step;
    std::string place;
  };
  // The place is as narrow as the fault: a bad element names faces[0], a value of the wrong shape
  // names the whole field, and an extra key names itself.
  for (const Case& c :
       std::vector<Case>{{R"({"faces": [1.5]})", "steps[0].faces[0]"},
                         {R"({"faces": 3})", "steps[0].faces"},
                         {R"({"camera": "side"})", "steps[0].camera"},
                         {R"({"maleMakeup": "yes"})", "steps[0].maleMakeup"},
                         {R"({"nodeUpdate": ["p", "t", 1, 2]})", "steps[0].nodeUpdate"},
                         {R"({"drag": 4})", "steps[0].drag"},
                         {R"({"faceInfo": 7})", "steps[0].faceInfo"},
                         {R"({"effectEvent": 0, "extra": 1})", "steps[0].extra"}})
    EXPECT_EQ(errorPlace(dir, kFaceEye, "[" + c.step + "]"), c.place) << c.step;
}

TEST(LegacyScenario, ArgumentsOfAnyTypeReachHandlersHarmlessly) {
  TempDir dir;
  // Unlike the step errors above, these steps have an accepted shape but arguments of unexpected
  // types or counts, such as a nodeUpdate with no entries or with an object as its path.
  const std::string steps =
      R"([{"effectEvent": "code"}, {"faces": [7]}, {"nodeUpdate": [5, "x"]}, {"nodeUpdate": []},
      {"nodeUpdate": ["currentIndex"]}, {"nodeUpdate": [{"a": 1}, "currentIndex", "0"]}, {"faceInfo": ["a", null]},
      {"gender": [null]}, {"touch": []}, {"drag": ["x", 1]}, {"frames": 3}])";
  EXPECT_EQ(errorPlace(dir, kFaceEye, steps), "");
  // Reuses the package that errorPlace has just written. The second run shows that the trace is
  // empty: none of these arguments made the controller send anything.
  dir.write("s.json", R"({"package": "pkg", "steps": )" + steps + "}");
  EXPECT_EQ(runText(dir.path() / "s.json"), "");
}

TEST(LegacyScenario, ReportedInputsReachTheEffectManager) {
  TempDir dir;
  dir.write("pkg/package.json", kFaceEye);
  dir.write(
      "s.json",
      R"({"package": "pkg", "steps": [{"camera": "rear"}, {"maleMakeup": true}, {"faces": [7, 9]},
      {"nodeUpdate": ["path/ignored", "currentID", 9]}, {"faces": null}]})");
  // runText would not do here, because its Scenario is gone when it returns, and the effect
  // manager is read from this one after the run.
  Scenario s = loadScenario(dir.path() / "s.json");
  std::ostringstream out;
  runScenario(s, out, true);
  EXPECT_NE(out.str().find(R"("key":"DISTORTION_V3_FACE_ID","value":9)"), std::string::npos);
  EffectManager& m = s.fx->extension<LegacyHost>()->runtime().reported();
  EXPECT_EQ(m.cameraPosition(), camera_position::Rear);
  EXPECT_TRUE(m.maleMakeup());
  // Faces 7 and 9 were reported earlier, but the last step reports null, so no detection bundle
  // may remain.
  EXPECT_EQ(m.detectionBundle(), nullptr);
}

TEST(LegacyScenario, DescribeListsHandlersAndFeatures) {
  std::ostringstream out;
  // The output is compared whole, so the order of the lines and their indentation are part of what
  // is checked.
  describePackage(fs::path(FXKIT_SOURCE_DIR) / "packages/makeup-lips", out, false);
  EXPECT_EQ(out.str(),
            "package makeup-lips\n"
            "  legacy controller (module id face/makeup-lips, effect manager full)\n"
            "    handler handleNodeUpdate\n"
            "    handler handleGenderEvent\n"
            "    feature \"FaceMakeupV2_byTool\" faceMakeup\n");
}

// A controller with a periodic timer, as skin smoothing and liquify have.
class Ticking : public LegacyController {
 public:
  static constexpr int kTimer = 3214349;
  Ticking() : LegacyController(Handler::EffectEvent | Handler::TimerEvent) {}
  // The timer is registered when the effect event arrives and not at construction, so frames
  // before that event cannot tick.
  HandlerResult handleEffectEvent(LegacyContext& ctx, const Value&) override {
    ctx.registerTimer(kTimer, TimerKind::Periodic, 10);
    return true;
  }
  // Ticks with another id return kNoResult and leave the counter alone.
  HandlerResult handleTimerEvent(LegacyContext&, const Value& id, const Value&) override {
    if (!timerIdIs(id, kTimer)) return kNoResult;
    ++ticks;
    return true;
  }
  int ticks = 0;
};

TEST(LegacyScenario, FramesFireTimersAfterTheUpdateHooks) {
  TempDir dir;
  ModuleRegistry reg;
  // The registry holds this one module, which is what makes the static_cast to Ticking below
  // valid.
  reg.add(legacyModule("test/ticking", [] { return std::make_unique<Ticking>(); }));
  Catalog ext;
  addLegacyPackageSection(ext);
  dir.write("pkg/package.json", legacyPackage(R"({"module": "scripts/main.lua"})", "test/ticking"));
  auto fx = loadPackage(dir.path() / "pkg", reg, ext);
  fx->start();
  LegacyHost& host = *fx->extension<LegacyHost>();
  auto& ticking = static_cast<Ticking&>(host.controller());
  // 50 ms would hold five periods of 10 ms, yet nothing ticks because no timer is registered yet.
  fx->frame(0.05);
  EXPECT_EQ(ticking.ticks, 0) << "no timer before the effect event";
  host.deliver(Handler::EffectEvent, {0});
  // 25 ms hold two full periods of 10 ms, so the count is 2. The 5 ms left over make no tick, and
  // the 50 ms before the event are not counted.
  fx->frame(0.025);
  EXPECT_EQ(ticking.ticks, 2);
  // The id differs from kTimer in its last digit. It is delivered straight to the handler, without
  // a frame, so the count could change through this call alone.
  host.deliver(Handler::TimerEvent, {3214341, 10});
  EXPECT_EQ(ticking.ticks, 2) << "another timer's tick changes nothing";
  EXPECT_EQ(host.moduleId(), "test/ticking");
}

}  // namespace
}  // namespace fxkit
