// The bytes that the render textures of a package and its input size ask for are bounded:
// refused at load, or at the step that would pass the bound, with nothing half-made.
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/load_error.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "support/load_error.h"
#include "support/temp_dir.h"
#include "tone/chain_fixture.h"

namespace fxkit {
namespace {

std::string cameras(int n) {
  std::string e;
  for (int i = 0; i < n; ++i)
    e += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
         R"(", "components": [{"type": "camera", "target": "t)" + std::to_string(i) + R"("}]})";
  return R"({"entities": [)" + e + "]}";
}


constexpr const char* kLimit = "render textures of at most 2048 MiB in all";

TEST(RenderTextureLimit, CameraTargetsAndInputStepsPastItAreRefusedAtLoad) {
  struct Case {
    int cameras;
    std::string input, steps, place;  // place: "" when it loads
  };
  const std::string big = R"({"width": 16384, "height": 16384})";
  const Case cases[] = {
      // The output and one camera target of 1 GiB each fit; a second does not.
      {1, big, "", ""},
      {2, big, "", "package.json: at entities[1].components[0].target"},
      {4, R"({"width": 720, "height": 1280})", R"({"input": )" + big + "}",
       "s.json: at steps[0].input"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("pkg/package.json", cameras(c.cameras));
    auto file = dir.write("s.json", R"({"package": "pkg", "input": )" + c.input +
                                        R"(, "steps": [)" + c.steps + "]}");
    const std::string msg = test::loadError([&] { loadScenario(file); });
    if (c.place.empty()) {
      EXPECT_EQ(msg, "");
      continue;
    }
    EXPECT_NE(msg.find(c.place + ": " + kLimit), std::string::npos) << msg;
  }
}

TEST(RenderTextureLimit, ACanvasLayerPastItIsRefusedAtLoad) {
  // The cutout-brush package with a camera target: at 16384 × 16384 the output and the target
  // take the 2 GiB, and the layer (the input's size) is one texture too many.
  Json pkg = parseJsonFile(std::filesystem::path(FXKIT_SOURCE_DIR) / "packages/cutout-brush/package.json");
  pkg["entities"].push_back(Json::parse(R"({"name": "Cam", "components": [{"type": "camera", "target": "t"}]})"));
  test::TempDir dir;
  dir.write("pkg/package.json", pkg.dump());
  LoadOptions big;
  big.inputWidth = big.inputHeight = 16384;
  const std::string msg = test::loadError(
      [&] { loadPackage(dir.path() / "pkg", catalogModules(), catalogPackageExtensions(), big); });
  EXPECT_NE(msg.find("package.json: at canvas.layer: " + std::string(kLimit)), std::string::npos) << msg;
}

TEST(RenderTextureLimit, AnInputStepPastItWithTheChainsSlotsStopsTheRunUnchanged) {
  // A 1 GiB off-screen slot made at start: an input of 16384 × 12288 fits the package's own
  // textures (checked at load) but not with the slot.
  const std::string chain = R"({"link": [
    {"entityName": "A", "visible": true, "input": {"src": "INPUT0"}, "renderTextureType": "RenderTexture",
     "outputSize": {"width": 16384, "height": 16384}},
    {"entityName": "B", "visible": true, "input": {"src": "A"}}]})";
  test::TempDir dir;
  dir.write("pkg/package.json", test::chainPackageJson({"A", "B"}, "tone/render-chain", true));
  dir.write("pkg/scripts/renderChain.json", chain);
  auto file = dir.write("s.json", R"({"package": "pkg", "steps": [{"frame": 0.1},
      {"input": {"width": 16384, "height": 12288}}, {"frame": 0.1}]})");
  Scenario s = loadScenario(file);
  std::ostringstream out;
  const std::string msg = test::loadError([&] { runScenario(s, out, true); });
  EXPECT_NE(msg.find("s.json: at steps[1].input: " + std::string(kLimit)), std::string::npos) << msg;
  EXPECT_EQ(s.fx->scene().inputWidth(), 720);
  EXPECT_EQ(s.fx->scene().render().renderTextures().find("rt/outputTex.rt")->width(), 720);
  EXPECT_EQ(out.str().find(R"("step":2)"), std::string::npos);
}

TEST(RenderTextureLimit, AChainSlotPastItGetsNoTextureAndAnErrorNamingItsPass) {
  std::string link;
  for (const char* p : {"A", "B", "C"})
    link += std::string(link.empty() ? "" : ",") + R"({"entityName": ")" + p +
            R"(", "visible": true, "renderTextureType": "RenderTexture", "outputSize": {"width": 16384, "height": 16384}})";
  const std::string chain = R"({"link": [)" + link + R"(, {"entityName": "D", "visible": true}]})";
  test::ChainEffect e({"A", "B", "C", "D"}, &chain);
  // A takes 1 GiB beside the output and the camera target; B and C would pass the limit.
  const auto errors = e.errors();
  ASSERT_EQ(errors.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(errors[i].message,
              "scripts/renderChain.json: at link[" + std::to_string(i + 1) + "]: pass \"" +
                  "BC"[i] + "\" would take a texture of 16384 * 16384, past the " + kLimit +
                  " (camera targets, chain slots, canvas layer and output at the input size; " +
                  "2055 MiB asked); it gets no texture");
  EXPECT_FALSE(e.scene().render().renderTextures().find("__tmp_rt_2"));
  EXPECT_LE(e.scene().render().renderTextures().bytes(), RenderTextures::kMaxBytes);
}

}  // namespace
}  // namespace fxkit
