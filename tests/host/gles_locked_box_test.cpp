// The locked-box sample rendered through the GLES driver: the frames' outlines show over the
// photo at the pixels the frame update places them, sharp, and the photo shows through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/png_file.h"
#include "engine/render/driver_kind.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

std::optional<ImageBuffer> readPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return decodePng(std::string{std::istreambuf_iterator<char>(in), {}});
}

// Pixel rectangles [x0, x1) × [y0, y1), rows counted as read back.
struct PixelRect {
  int x0, x1, y0, y1;
  // Within `d` pixels of the rectangle's outline `line` pixels wide.
  bool nearLine(int x, int y, int line, int d) const {
    const bool inOuter = x >= x0 - d && x < x1 + d && y >= y0 - d && y < y1 + d;
    const bool inInner = x >= x0 + line + d && x < x1 - line - d && y >= y0 + line + d && y < y1 - line - d;
    return inOuter && !inInner;
  }
};

TEST(GlesLockedBox, TheFramesOutlinesShowOverThePhotoWhereTheyArePlaced) {
  if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
  test::TempDir dir;
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/locked-box";
  const fs::path photo = fs::path(FXKIT_SOURCE_DIR) / "examples/photos/sample.png";
  // Two frames of state 1 (and one of state 0) with green lines 4 pixels wide.
  const fs::path scenario = dir.write("frames.json", R"({"package": ")" + pkg + R"(", "steps": [
    {"frame": 0.033},
    {"event": ["trackFrames", {
      "lineSize": {"value": [4, 40]},
      "lineColor": {"value": [0, 1, 0]},
      "frames": [
        {"state": {"value": 1}, "rect": {"value": [-0.5, -0.5, 0.5, 0.5]}},
        {"state": {"value": 0}, "rect": {"value": [0, 0, 1, 1]}},
        {"state": {"value": 1}, "rect": {"value": [-1, -1, 0, 0]}}
      ]}]},
    {"frame": 0.033}]})");
  const test::CliRun r = test::fxkit("render " + pkg + " --driver gles --input " + photo.string() +
                                     " --scenario " + scenario.string() + " --out " +
                                     (dir.path() / "out").string());
  ASSERT_EQ(r.status, 0) << r.out;
  const auto in = readPng(photo);
  const auto out = readPng(dir.path() / "out/locked-box.png");
  ASSERT_TRUE(in && out);
  ASSERT_EQ(in->width, 96);
  ASSERT_EQ(in->height, 128);
  ASSERT_EQ(out->pixels.size(), in->pixels.size());

  // On the 96 × 128 photo: l..r = step(L)·w..step(R)·w, b..t = step(B)·h..step(T)·h, y up
  // from the host's y down.
  const PixelRect frames[] = {{24, 72, 32, 96}, {0, 48, 64, 128}};
  constexpr int kLine = 4, kGlow = 2;  // the glow reaches two texels each way
  int lines = 0, photoShown = 0;
  std::vector<std::string> wrong;  // the first few pixels that are not what they should be
  auto fault = [&wrong](int x, int y, const char* want) {
    if (wrong.size() < 8) wrong.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") is not " + want);
  };
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 96; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * 96 + x) * 4;
      const std::uint8_t* got = &out->pixels[at];
      auto near = [&](int d) {
        return std::any_of(std::begin(frames), std::end(frames),
                           [&](const PixelRect& f) { return f.nearLine(x, y, kLine, d); });
      };
      if (near(0)) {
        ++lines;
        if (!(got[0] == 0 && got[1] == 255 && got[2] == 0 && got[3] == 255)) fault(x, y, "the line colour");
      } else if (!near(kGlow)) {
        ++photoShown;
        for (int ch = 0; ch < 4; ++ch)
          if (std::abs(int(got[ch]) - int(in->pixels[at + ch])) > 1) {
            fault(x, y, "the photo");
            break;
          }
      }
    }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  // Both outlines whole (their overlap counted once), and the photo inside and around them.
  EXPECT_EQ(lines, 2 * (2 * (48 + 64) - 4 * kLine) * kLine - 2 * kLine * kLine);
  EXPECT_GT(photoShown, 96 * 128 / 2);
}

}  // namespace
}  // namespace fxkit
