/*
 * Drives brush scenarios from text to result: a scenario file is written next to a copy of a
 * sample package, loaded, run, and its JSON trace read back. ScenarioDir owns the folder and
 * lines() picks the records of one op out of the trace. The refusal tests stop at loadScenario and
 * compare the place of the error. The snapshot tests compare digests with each other, so they hold
 * no fixed pixel values. The last test starts the built program on an example instead of calling
 * the library.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/assets/snapshot_look.h"
#include "foundation/load_error.h"
#include "host/catalog.h"
#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// A scenario file in a fresh folder, next to a copy of a sample package (edited by `edit`).
class ScenarioDir {
 public:
  // Only package.json is copied, so the package's other files are absent from the copy. `edit`
  // changes the parsed JSON before it is written, which lets a case break one key of an otherwise
  // valid package.
  explicit ScenarioDir(const std::string& package, const std::function<void(Json&)>& edit = {}) {
    static int n = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for several folders within one process.
    dir_ = fs::temp_directory_path() / ("fxkit-steps-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::create_directories(dir_ / "pkg");
    Json j = parseJsonFile(fs::path(FXKIT_SOURCE_DIR) / "packages" / package / "package.json");
    if (edit) edit(j);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a test loads it.
    std::ofstream(dir_ / "pkg" / "package.json") << j.dump();
  }
  ~ScenarioDir() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters in a destructor.
    fs::remove_all(dir_, ec);
  }
  // Each call overwrites the same scenario.json, so one folder can serve many cases as long as
  // each is loaded before the next is written. The 40 × 30 input is the size the snapshot test
  // expects back.
  fs::path write(const std::string& steps) const {
    fs::path file = dir_ / "scenario.json";
    std::ofstream(file) << R"({"package": "pkg", "input": {"width": 40, "height": 30}, "steps": )" << steps << "}";
    return file;
  }
  std::string run(const std::string& steps) const {
    Scenario s = loadScenario(write(steps));
    std::ostringstream out;
    // With true the trace is one JSON object per line, the form lines() parses.
    runScenario(s, out, true);
    return out.str();
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Keeps the trace's order, so the index of a record is its turn among those with the same op.
std::vector<Json> lines(const std::string& out, const std::string& op) {
  std::vector<Json> r;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    Json j = Json::parse(line);
    if (j["op"] == op) r.push_back(j);
  }
  return r;
}

// The steps are only loaded. A wrong element is named by its index, as in strokeBegin[1] for the
// 1.5, while a list of the wrong length or order is named as a whole.
TEST(BrushSteps, BadStepsStopTheRunNamingThePlace) {
  ScenarioDir d("cutout-brush");
  struct Case {
    const char* steps;
    const char* place;
  };
  const Case cases[] = {
      {R"([{"strokeBegin": [0.5, 1.5]}])", "steps[0].strokeBegin[1]"},
      {R"([{"strokeMove": [0.5]}])", "steps[0].strokeMove"},
      {R"([{"strokeEnd": false}])", "steps[0].strokeEnd"},
      {R"([{"undo": 1}])", "steps[0].undo"},
      {R"([{"snapshot": {"file": "/tmp/x.png"}}])", "steps[0].snapshot.file"},
      {R"([{"snapshot": {"file": "../x.png"}}])", "steps[0].snapshot.file"},
      {R"([{"snapshot": {"path": "x.png"}}])", "steps[0].snapshot.path"},
      {R"([{"snapshot": {"file": "x.png", "as": "gray"}}])", "steps[0].snapshot.as"},
      // A texture stroke: a box of four finite numbers, left to right and bottom to top, and
      // an image with pixels.
      {R"([{"recognition": {"texture": {"$image": {"width": 2, "height": 2}}, "box": [0, 0, 1]}}])",
       "steps[0].recognition.box"},
      {R"([{"recognition": {"texture": {"$image": {"width": 2, "height": 2}}, "box": [0.5, 0, 0.25, 1]}}])",
       "steps[0].recognition.box"},
      {R"([{"recognition": {"texture": {"$image": {"width": 2, "height": 2}}, "box": [0, 0.5, 1, 0.25]}}])",
       "steps[0].recognition.box"},
      {R"([{"recognition": {"texture": {"$image": {"width": 2, "height": 2}}, "box": [0, {"$number": "nan"}, 1, 1]}}])",
       "steps[0].recognition.box[1]"},
      {R"([{"recognition": {"texture": {"$image": {"width": 0, "height": 2}}, "box": [0, 0, 1, 1]}}])",
       "steps[0].recognition.texture"},
      {R"([{"recognition": {"texture": 3, "box": [0, 0, 1, 1]}}])", "steps[0].recognition.texture"},
      {R"([{"subStrokeRender": {"from": -1, "to": 2}}])", "steps[0].subStrokeRender.from"},
      {R"([{"subStrokeRender": {"from": 3, "to": 2}}])", "steps[0].subStrokeRender.to"},
      {R"([{"subStrokeRender": {"from": 0, "to": 2, "needCache": 1}}])", "steps[0].subStrokeRender.needCache"},
  };
  for (const Case& c : cases) {
    try {
      loadScenario(d.write(c.steps));
      // Reached only if the load accepted a bad step. It does not end the test, so the remaining
      // cases are still tried.
      ADD_FAILURE() << c.steps;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.place(), c.place) << e.what();
    }
  }
  // The point [0.5, 0.5] is well formed, so the refusal comes from the package and not from the
  // step.
  ScenarioDir plain("saturation");
  EXPECT_THROW(loadScenario(plain.write(R"([{"strokeBegin": [0.5, 0.5]}])")), LoadError);
}

// The counterpart for the package: the steps are an empty list and the edited canvas section is
// the only fault.
TEST(BrushSteps, BadCanvasSectionsAreRefusedWhenLoading) {
  struct Case {
    std::function<void(Json&)> edit;
    const char* place;
    const char* expected = "";
  };
  // The three stroke sizes fail for different reasons: below 0, too large as a number, and too
  // large a brush. For 23 the limit works out as 16384 / 23, about 712, so the sample's base
  // resolution lies above that.
  const Case cases[] = {
      {[](Json& j) { j["canvas"]["blitMaterial"] = "nope"; }, "canvas.blitMaterial"},
      {[](Json& j) { j["canvas"]["entity"] = "Nowhere"; }, "canvas.entity"},
      {[](Json& j) { j["canvas"]["brush"]["strokeSize"] = -1; }, "canvas.brush.strokeSize",
       "a stroke size of 0 or more"},
      {[](Json& j) { j["canvas"]["brush"]["strokeSize"] = 1e308; }, "canvas.brush.strokeSize",
       "stroke size 1e+308 is too large"},
      {[](Json& j) { j["canvas"]["brush"]["strokeSize"] = 23; }, "canvas.brush.strokeSize",
       "a brush of at most 16384 pixels (base resolution × stroke size; stroke size 23 is too "
       "large)"},
      {[](Json& j) { j["canvas"]["layer"]["width"] = 0; }, "canvas.layer.width"},
      {[](Json& j) { j["canvas"]["stroke"]["module"] = "scripts/other.lua"; },
       "canvas.stroke.module"},
      {[](Json& j) {
         // The module is registered first so that canvas.stroke.module resolves and the check gets
         // as far as the class. Without this line the case would stop at the module, as the one
         // above does.
         j["modules"]["scripts/seek.lua"] = "seek_mode/splendor";
         j["canvas"]["stroke"] = {{"module", "scripts/seek.lua"}, {"class", "SeekModeScript"}};
       },
       "canvas.stroke.class"},
  };
  for (const Case& c : cases) {
    ScenarioDir d("cutout-brush", c.edit);
    try {
      loadScenario(d.write("[]"));
      ADD_FAILURE() << c.place;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.place(), c.place) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(BrushSteps, SnapshotWritesThePngAndTracesTheDigest) {
  ScenarioDir d("cutout-brush");
  // Steps count from 0: the stroke begins in step 1, the first frame is step 3 and the last
  // snapshot step 7. The checks on "step" below rely on this order.
  const std::string out = d.run(R"([
    {"snapshot": {}},
    {"strokeBegin": [0.5, 0.5]}, {"strokeEnd": true}, {"frame": 0.03},
    {"snapshot": {"file": "shots/painted.png"}},
    {"undo": true}, {"frame": 0.03},
    {"snapshot": {}}])");
  auto shots = lines(out, "snapshot");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0]["texture"], "cutoutMask");
  EXPECT_EQ(shots[0]["width"], 40);
  EXPECT_EQ(shots[0]["height"], 30);
  EXPECT_NE(shots[1]["digest"], shots[0]["digest"]);
  // After the undo the picture is the one from before the stroke, byte for byte as far as the
  // digest tells.
  EXPECT_EQ(shots[2]["digest"], shots[0]["digest"]);
  EXPECT_FALSE(shots[1].contains("error"));

  std::ifstream png(d.dir() / "shots" / "painted.png", std::ios::binary);
  // A PNG starts with 8 signature bytes, then the IHDR chunk's length and type at 8 to 15, the
  // width at 16 to 19 and the height at 20 to 23. Sizes below 256 fit in the last byte of each, so
  // bytes 19 and 23 are enough.
  std::string head(24, '\0');
  png.read(head.data(), 24);
  // Fails both when the file is missing and when it holds fewer than 24 bytes.
  ASSERT_TRUE(png) << "no PNG written";
  EXPECT_EQ(head.substr(1, 3), "PNG");
  // IHDR width and height, big-endian.
  EXPECT_EQ(static_cast<unsigned char>(head[19]), 40);
  EXPECT_EQ(static_cast<unsigned char>(head[23]), 30);

  auto buffers = lines(out, "commandBuffer");
  ASSERT_FALSE(buffers.empty());
  // The first drawing commands belong to the frame, not to the stroke steps before it.
  EXPECT_EQ(buffers[0]["step"], 3);
  EXPECT_EQ(buffers[0]["commands"][0], (Json{{"cmd", "setRenderTarget"}, {"texture", "outputTex"}}));
  auto algo = lines(out, "algorithm");
  // The algorithm parameter is set once, when the stroke begins; neither the frames nor the undo
  // set it again.
  ASSERT_EQ(algo.size(), 1u);
  EXPECT_EQ(algo[0], (Json{{"step", 1}, {"op", "algorithm"}, {"graph", "plexo_defaut_graph"},
                           {"node", "interactive_matting_0"}, {"param", "interactive_matting_reinit"},
                           {"type", "int"}, {"value", 1}}));
}

TEST(BrushSteps, SnapshotLooksAPersonCanRead) {
  // One pixel each: as stored, over black, and grey (Rec. 709 luma of the pixel over black).
  struct Case {
    std::array<std::uint8_t, 4> in;
    SnapshotLook look;
    std::array<std::uint8_t, 4> out;
  };
  // Grey weights the colour by alpha and then takes the luma. Green 255 at alpha 102 gives 0.7152
  // × 255 × 102 / 255 = 72.95, so 73; opaque red gives 0.2126 × 255 = 54.2, so 54.
  const Case cases[] = {
      {{255, 255, 255, 0}, SnapshotLook::Rgba, {255, 255, 255, 0}},
      {{255, 255, 255, 0}, SnapshotLook::Black, {0, 0, 0, 255}},         // the empty part of a mask
      {{255, 255, 255, 255}, SnapshotLook::Grey, {255, 255, 255, 255}},  // its painted part
      {{255, 255, 255, 128}, SnapshotLook::Grey, {128, 128, 128, 255}},
      {{200, 100, 50, 255}, SnapshotLook::Black, {200, 100, 50, 255}},
      {{255, 0, 0, 255}, SnapshotLook::Grey, {54, 54, 54, 255}},
      {{0, 255, 0, 102}, SnapshotLook::Grey, {73, 73, 73, 255}},
      // Rounded once: the composite rounded to bytes first gave one level less (36.6 -> 36,
      // 61.7 -> 61).
      {{0, 102, 0, 128}, SnapshotLook::Grey, {37, 37, 37, 255}},
      {{34, 136, 255, 128}, SnapshotLook::Grey, {62, 62, 62, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookedAs(std::vector<std::uint8_t>(c.in.begin(), c.in.end()), c.look),
              std::vector<std::uint8_t>(c.out.begin(), c.out.end()))
        << snapshotLookName(c.look) << " of " << int(c.in[0]) << "," << int(c.in[3]);
  }
}

TEST(BrushSteps, ExampleScenarioUndoesAndRedoesOnThePixels) {
  test::TempDir shotDir;
  const std::string cmd = std::string(FXKIT_BINARY) + " run --json --out " +
                          shotDir.path().string() + " " + FXKIT_SOURCE_DIR +
                          "/examples/cutout-brush.json";
  // Only standard output comes through the pipe, so a warning on standard error cannot get between
  // the JSON lines.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output has been read to its end before this waits for the program; waiting first could
  // block both sides on a full pipe.
  ASSERT_EQ(pclose(p), 0);
  auto shots = lines(out, "snapshot");
  // In order: before the stroke, painted, undone, redone. The undo has to restore the first digest
  // and the redo the second.
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_NE(shots[1]["digest"], shots[0]["digest"]);
  EXPECT_EQ(shots[2]["digest"], shots[0]["digest"]);
  EXPECT_EQ(shots[3]["digest"], shots[1]["digest"]);
  // The snapshot files went where --out says, not into the checkout.
  EXPECT_TRUE(fs::is_regular_file(shotDir.path() / "out" / "cutout-brush-redone.png"));
}

}  // namespace
}  // namespace fxkit
