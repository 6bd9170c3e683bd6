// Known pixels through the GLES driver: a grey ramp rendered through the tone packages, against
// the values docs/shaders.md states for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/assets/png_file.h"
#include "engine/render/driver_kind.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// Renders a strip of six greys, 6 pixels wide and 1 high, by running the fxkit command with the
// GLES driver, then decodes the PNG it writes and compares each colour channel with a table. The
// greys are fifths of the full range: 0.2 × 255 = 51, 0.4 × 255 = 102 and so on. One test changes
// single settings with --set, the other sends events through a scenario file. Both skip where the
// driver is unavailable and allow a difference of 1 for rounding.
constexpr int kRamp[6] = {0, 51, 102, 153, 204, 255};

TEST(GlesToneShaders, AGreyRampThroughTheCombinedAdjustmentGivesTheStatedPixels) {
  if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
  // grey[i] is the expected output for kRamp[i], so the two arrays must keep the same order. The
  // white_intensity row, for example, fits grey × 4/3 cut off at 255: 153 gives 204, while 204
  // would give 272 and so stays at 255.
  struct Case {
    const char* set;
    int grey[6];
  } cases[] = {
      {"contrast_intensity=1", {0, 6, 87, 203, 241, 255}},
      {"contrast_intensity=-1", {0, 66, 107, 137, 186, 255}},
      {"brightness_intensity=0.5", {38, 82, 125, 168, 212, 255}},
      {"shadow_intensity=1", {0, 94, 137, 173, 210, 255}},
      {"highlight_intensity=1", {0, 59, 125, 188, 236, 255}},
      {"white_intensity=0.5", {0, 68, 136, 204, 255, 255}},
      {"black_intensity=-0.5", {0, 0, 51, 119, 187, 255}},
      {"light_sensation_intensity=0.5", {0, 71, 133, 184, 224, 255}},
      {"fade_intensity=0.5", {32, 70, 108, 147, 185, 223}},
  };
  test::TempDir dir;
  std::vector<std::uint8_t> ramp;
  // Four bytes a pixel, with equal colour channels and full alpha, in the RGBA order the checks
  // below index.
  for (int g : kRamp) ramp.insert(ramp.end(), {std::uint8_t(g), std::uint8_t(g), std::uint8_t(g), 255});
  ASSERT_TRUE(writePngUnder(dir.path(), "ramp.png", 6, 1, ramp, nullptr));
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/combined-adjustment";
  for (const Case& c : cases) {
    // A folder for each setting, so a case cannot pick up the image an earlier one wrote.
    const fs::path out = dir.path() / c.set;
    test::CliRun r = test::fxkit("render " + pkg + " --driver gles --input " +
                                 (dir.path() / "ramp.png").string() + " --set " + c.set +
                                 " --out '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << c.set << ": " << r.out;
    std::ifstream in(out / "combined-adjustment.png", std::ios::binary);
    auto image = decodePng(std::string{std::istreambuf_iterator<char>(in), {}});
    ASSERT_TRUE(image) << c.set;
    // Checked before the loop, which indexes up to byte 23 of these 24.
    ASSERT_EQ(image->pixels.size(), 6u * 4) << c.set;
    for (int i = 0; i < 6; ++i) {
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_LE(std::abs(int(image->pixels[i * 4 + ch]) - c.grey[i]), 1)
            << c.set << " at grey " << kRamp[i] << ", channel " << ch << ": "
            << int(image->pixels[i * 4 + ch]) << " for " << c.grey[i];
      // Alpha gets no tolerance: an opaque input must come out fully opaque.
      EXPECT_EQ(image->pixels[i * 4 + 3], 255) << c.set << " at grey " << kRamp[i];
    }
  }
}

// The curves package draws its tables with cameras of their own; the pass reads them.
TEST(GlesToneShaders, TheCurvesPassReadsTheTablesItsCamerasDraw) {
  if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
  test::TempDir dir;
  std::vector<std::uint8_t> ramp;
  for (int g : kRamp) ramp.insert(ramp.end(), {std::uint8_t(g), std::uint8_t(g), std::uint8_t(g), 255});
  ASSERT_TRUE(writePngUnder(dir.path(), "ramp.png", 6, 1, ramp, nullptr));
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/curves";
  // The identity case alone would also pass if the tables were ignored, so the flat case sets four
  // points, written as x, y pairs, that all have y = 0.5. Every grey must then come out as 0.5 ×
  // 255 = 127.5, rounded to 128. Its events stand before the frame so that the frame draws with
  // them.
  struct Case {
    const char* name;
    const char* steps;
    int grey[6];
  } cases[] = {
      {"identity", R"([{"frame": 0.033}])", {0, 51, 102, 153, 204, 255}},
      {"flat", R"([{"event": ["yPointsCount", 4]},
                   {"event": ["yPoints", [0, 0.5, 0.3, 0.5, 0.6, 0.5, 1, 0.5]]}, {"frame": 0.033}])",
       {128, 128, 128, 128, 128, 128}},
  };
  for (const Case& c : cases) {
    // The JSON is joined as plain text, so steps must already be a valid JSON array and the
    // package path must need no escaping.
    const fs::path scenario = dir.write(std::string(c.name) + ".json",
                                        R"({"package": ")" + pkg + R"(", "steps": )" + c.steps + "}");
    const fs::path out = dir.path() / c.name;
    test::CliRun r = test::fxkit("render " + pkg + " --driver gles --input " +
                                 (dir.path() / "ramp.png").string() + " --scenario " +
                                 scenario.string() + " --out " + out.string());
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.out;
    std::ifstream in(out / "curves.png", std::ios::binary);
    auto image = decodePng(std::string{std::istreambuf_iterator<char>(in), {}});
    ASSERT_TRUE(image) << c.name;
    for (int i = 0; i < 6; ++i)
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_LE(std::abs(int(image->pixels[i * 4 + ch]) - c.grey[i]), 1)
            << c.name << " at grey " << kRamp[i] << ": " << int(image->pixels[i * 4 + ch]);
  }
}

}  // namespace
}  // namespace fxkit
