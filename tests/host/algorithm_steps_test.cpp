// The algorithmResult step and images read from PNG files of the scenario's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/algorithm_graph.h"
#include "engine/assets/png_file.h"
#include "foundation/load_error.h"
#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

using test::TempDir;

// The name "fx" is what the delivery test below hands to result() as its first argument. There are
// no entities, so the result can only come from the step itself.
const char* kPackage = R"({"name": "fx", "entities": []})";

// Loads the steps in a scenario of `dir`; the place of the load error, or "" when it loaded.
std::string errorPlace(const TempDir& dir, const std::string& steps, Scenario* loaded = nullptr) {
  dir.write("pkg/package.json", kPackage);
  // `steps` is pasted in as raw JSON text, so it has to be a whole array. The scenario file lies
  // at the root of `dir`, which is why "pkg" and "masks/h.png" are written relative to that root.
  const auto file = dir.write("s.json", R"({"package": "pkg", "steps": )" + steps + "}");
  try {
    Scenario s = loadScenario(file);
    // Reached only when the load did not throw: after a refused load *loaded keeps its former
    // value.
    if (loaded) *loaded = std::move(s);
  } catch (const LoadError& e) {
    // Checked here so that each case of the table below also proves that the message names the
    // scenario file. EXPECT does not stop the function, so the place is still returned.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    return e.place();
  }
  return "";
}

// Takes one result through the whole path: a PNG on disk, the load of the step, the run, and the
// lookup in the scene's algorithm graph. One image comes from the file and the other is given by
// its size alone, so both forms are accepted in one step.
TEST(AlgorithmResultStep, DeliversItsImagesAsEntryZeroOfTheNode) {
  TempDir dir;
  std::vector<std::uint8_t> red;
  // 3 × 2 pixels of four bytes each make 24 bytes of opaque red.
  for (int i = 0; i < 3 * 2; ++i) red.insert(red.end(), {255, 0, 0, 255});
  ASSERT_TRUE(writePngUnder(dir.path(), "masks/h.png", 3, 2, red, nullptr));
  Scenario s;
  // This has to be an ASSERT: after a refused load s would still be empty, and the lines below go
  // through s.fx.
  ASSERT_EQ(errorPlace(dir, R"([{"algorithmResult": {"node": "structqk_0", "images": {
      "StereoH_image": {"$image": {"png": "masks/h.png"}},
      "StereoS_image": {"$image": {"width": 1, "height": 1, "channels": 1}}}}}])",
                       &s),
            "");
  std::ostringstream out;
  runScenario(s, out, true);
  // The graph is asked only after runScenario, because loading reads and checks the step while
  // running it delivers the result.
  const AlgorithmResult* r = algorithmGraph(s.fx->scene()).result("fx", "structqk_0", 0);
  ASSERT_NE(r, nullptr);
  const ImageBuffer* h = r->image("StereoH_image");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->width, 3);
  EXPECT_EQ(h->channels, 4);
  // The four bytes are the first pixel. They are widened to int so that a failure prints numbers
  // and not characters.
  EXPECT_EQ(std::vector<int>(h->pixels.begin(), h->pixels.begin() + 4),
            (std::vector<int>{255, 0, 0, 255}));
  // One step gives one result: index 0 is filled and index 1 stays empty.
  EXPECT_EQ(algorithmGraph(s.fx->scene()).result("fx", "structqk_0", 1), nullptr);
}

// Each row breaks one thing and is only loaded, never run.
TEST(AlgorithmResultStep, MalformedResultsAreRefusedAtLoad) {
  struct Case {
    const char* steps;
    // The expected LoadError place, a path from the scenario's root. A missing key is reported at
    // the object that lacks it, a wrong value at the value itself: a box of three numbers fails at
    // "box", a box whose third entry is a text at "box[2]".
    const char* place;
  };
  TempDir dir;
  // This file exists but does not decode, while missing.png does not exist. Both have to end at
  // the same place, the "png" key.
  dir.write("masks/bad.png", "not a png");
  for (
      Case c : {
          Case{R"([{"algorithmResult": {"images": {}}}])", "steps[0].algorithmResult"},
          Case{R"([{"algorithmResult": {"node": "", "images": {}}}])",
               "steps[0].algorithmResult.node"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {"H": 5}}}])",
               "steps[0].algorithmResult.images.H"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"H": {"$image": {"width": -1, "height": 1}}}}}])",
              "steps[0].algorithmResult.images.H.$image"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"H": {"$image": {"png": "../h.png"}}}}}])",
              "steps[0].algorithmResult.images.H.$image.png"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"H": {"$image": {"png": "missing.png"}}}}}])",
              "steps[0].algorithmResult.images.H.$image.png"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"H": {"$image": {"png": "masks/bad.png"}}}}}])",
              "steps[0].algorithmResult.images.H.$image.png"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"H": {"$image": {"png": "a.png", "width": 1}}}}}])",
              "steps[0].algorithmResult.images.H.$image.width"},
          // A matting result: a box of four finite numbers in order, a mask with pixels.
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "box": [0, 0, 1]}}])",
               "steps[0].algorithmResult.box"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "box": [1, 0, 0, 1]}}])",
               "steps[0].algorithmResult.box"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "box": [0, 1, 1, 0]}}])",
               "steps[0].algorithmResult.box"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "box": [0, 0, "1", 1]}}])",
               "steps[0].algorithmResult.box[2]"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "box": [0, 0, {"$number": "inf"}, 1]}}])",
               "steps[0].algorithmResult.box[2]"},
          Case{
              R"([{"algorithmResult": {"node": "n", "images": {"mask": {"$image": {"width": 4, "height": 0}}}, "box": [0, 0, 1, 1]}}])",
              "steps[0].algorithmResult.images.mask"},
          Case{R"([{"algorithmResult": {"node": "n", "images": {}, "afterFrames": -1}}])",
               "steps[0].algorithmResult.afterFrames"},
      })
    EXPECT_EQ(errorPlace(dir, c.steps), c.place) << c.steps;
}

}  // namespace
}  // namespace fxkit
