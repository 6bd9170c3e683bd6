// `fxkit render` as a user runs it: a photo in, the effect's picture out.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/driver_kind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/png_file.h"
#include "support/cli_run.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;
using test::CliRun;

std::optional<ImageBuffer> readPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return decodePng(std::string{std::istreambuf_iterator<char>(in), {}});
}

// A package that draws the round brush's coverage (the cutout brush's first pass) over the
// whole output: opaque white where the texture coordinates lie in the unit disc.
struct CoveragePackage {
  test::TempDir dir;
  fs::path pkg = dir.write("pkg/package.json", R"({"name": "disc",
    "materials": [{"name": "m", "shader": "cutout_brush"}],
    "entities": [{"name": "Camera", "components": [{"type": "camera"}]},
                 {"name": "Quad", "components": [{"type": "meshRenderer", "materials": ["m"]}]}]})")
                     .parent_path();
  fs::path photo = dir.write("photo.png", test::pngBytes(4, 3));
  fs::path out = dir.path() / "out";

  // The photo unless `args` gives one, the CPU driver unless they choose one.
  CliRun render(const std::string& args) const {
    std::string line = "render " + pkg.string() + " --out " + out.string() + " " + args;
    if (args.find("--input") == std::string::npos) line += " --input " + photo.string();
    if (args.find("--driver") == std::string::npos) line += " --driver cpu";
    return test::fxkit(line);
  }
};

TEST(RenderCli, ThePictureIsTheOutputAtThePhotosSize) {
  CoveragePackage p;
  CliRun r = p.render("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  auto image = readPng(p.out / "disc.png");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 4);
  ASSERT_EQ(image->height, 3);
  // Row 0 of the file is texture v = 0: the disc is widest there.
  const char* rows[] = {"1111", "1110", "1100"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t* px = &image->pixels[(y * 4 + x) * 4];
      const std::uint8_t v = rows[y][x] == '1' ? 255 : 0;
      EXPECT_EQ(std::vector<int>(px, px + 4), std::vector<int>(4, v)) << x << "," << y;
    }
}

// The scenario's frames run on PACKAGE at the photo's size, whatever its own package and input.
TEST(RenderCli, EveryNthFrameAndTheLastAreNumberedByFrame) {
  CoveragePackage p;
  const fs::path s = p.dir.write("s.json", R"({"package": "elsewhere",
    "input": {"width": 9, "height": 9}, "steps": [{"frames": 3}, {"frame": 0.1}, {"frames": 1}]})");
  CliRun r = p.render("--scenario " + s.string() + " --every 2");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(p.out)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"disc-0002.png", "disc-0004.png", "disc-0005.png"}));
  auto last = readPng(p.out / "disc-0005.png");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->width, 4);
  EXPECT_EQ(last->height, 3);
}

TEST(RenderCli, ThePictureNeverReplacesThePhoto) {
  CoveragePackage p;
  const std::string photo = p.dir.write("out/disc.png", test::pngBytes(4, 3)).string();
  CliRun r = p.render("--input " + photo);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("fxkit: cannot write \"disc.png\": ", 0), 0u) << r.out;
  auto kept = readPng(photo);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->pixels, std::vector<std::uint8_t>(4 * 3 * 4, 0x80));
}

TEST(RenderCli, SetKeysAreWarnedAsRunWarnsThem) {
  const std::string pkg = std::string(FXKIT_SOURCE_DIR) + "/packages/combined-adjustment";
  test::TempDir dir;
  const fs::path photo = dir.write("p.png", test::pngBytes(2, 2));
  const std::string args = "render " + pkg + " --input " + photo.string() + " --out " +
                           (dir.path() / "out").string() +
                           " --driver cpu --set contrast_intensity=0.5 --set contrast_intensty=1";
  const std::string warning =
      // The CPU driver has no program for the adjustment's shader.
      "fxkit: warning: material \"colorAdjust\": the cpu driver has no program for its shader "
      "\"color_adjust\"; the picture is drawn without it\n"
      "fxkit: warning: --set: at contrast_intensty=1: no controller of the package declares the "
      "event key \"contrast_intensty\"; did you mean \"contrast_intensity\"?\n";
  CliRun r = test::fxkit(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, warning);
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "out" / "combined-adjustment.png"));
  CliRun strict = test::fxkit(args + " --strict");
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.out, warning + "fxkit: --strict: 2 warnings\n");
}

// What no driver can draw is warned once when the package loads, whatever the driver; what
// only the chosen CPU driver cannot draw, once per material, with the package's warnings.
TEST(RenderCli, MaterialsThatCannotBeDrawnAreWarnedOnce) {
  test::TempDir dir;
  const fs::path pkg = dir.write("pkg/package.json", R"({"name": "mixed",
    "materials": [{"name": "plain", "shader": "blit"},
                  {"name": "toneA", "shader": "tone"}, {"name": "toneB", "shader": "tone"},
                  {"name": "lostA", "shader": "nowhere"}, {"name": "lostB", "shader": "nowhere"}],
    "entities": [{"name": "Camera", "components": [{"type": "camera"}]}]})")
                           .parent_path();
  dir.write("pkg/shaders/tone.frag", "#version 300 es\nvoid main() {}\n");
  const fs::path photo = dir.write("photo.png", test::pngBytes(2, 2));
  const std::string nowhere =
      "fxkit: warning: " + pkg.string() + "/package.json: at materials[3].shader: shader "
      "\"nowhere\" exists nowhere: no CPU shader has that name and the package has no " +
      pkg.string() + "/shaders/nowhere.frag (its materials draw nothing)\n";
  auto undrawn = [](const char* material, const char* shader) {
    return std::string("fxkit: warning: material \"") + material +
           "\": the cpu driver has no program for its shader \"" + shader +
           "\"; the picture is drawn without it\n";
  };
  const std::string line = "render " + pkg.string() + " --input " + photo.string() + " --out " +
                           (dir.path() / "out").string();
  CliRun cpu = test::fxkit(line + " --driver cpu --strict");
  EXPECT_EQ(cpu.status, 1);
  EXPECT_EQ(cpu.out, nowhere + undrawn("toneA", "tone") + undrawn("toneB", "tone") +
                         "fxkit: --strict: 3 warnings\n");
  CliRun null = test::fxkit(line + " --driver null");
  EXPECT_EQ(null.status, 0);
  EXPECT_EQ(null.out, nowhere);
}

TEST(RenderCli, BadInputStopsWithStatusTwoNamingTheOptionOrTheFile) {
  CoveragePackage p;
  p.dir.write("text.png", "not a picture");
  const fs::path s = p.dir.write("s.json", R"({"steps": [{"fram": 1}]})");
  struct Case {
    std::string args, message;
  };
  const std::string dir = p.dir.path().string();
  const Case cases[] = {
      {"--set contrast",
       "fxkit: --set: KEY=VALUE, an event key and a number (\"contrast\" is not)"},
      {"--set =1", "fxkit: --set: KEY=VALUE"},
      {"--set k=nan", "fxkit: --set: a finite number after \"k=\" (\"nan\" is not one)"},
      {"--set k=1e999", "fxkit: --set: a finite number after \"k=\" (\"1e999\" is not one)"},
      {"--set k=0.5x", "fxkit: --set: a finite number after \"k=\""},
      {"--input " + dir + "/missing.png",
       "fxkit: --input: cannot read " + dir + "/missing.png (no such file)"},
      {"--input " + dir + "/text.png", "fxkit: --input: " + dir + "/text.png is not a PNG image"},
      {"--input " + dir, "fxkit: --input: cannot read " + dir + " (a folder, not a file)"},
      {"--input ''", "fxkit: --input: a file name, not empty"},
      {"--driver gpu", "fxkit: --driver: gpu not in {"},
      {"--every 0", "fxkit: --every: "},
      {"--every x", "fxkit: --every: "},
      {"--scenario " + s.string() + " --set k=1", "fxkit: --set excludes --scenario"},
  };
  for (const Case& c : cases) {
    CliRun r = p.render(c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
    EXPECT_EQ(r.out.rfind(c.message, 0), 0u) << c.args << ": " << r.out;
    EXPECT_FALSE(fs::exists(p.out / "disc.png")) << c.args;
  }
  // Refused before anything is made: --out's folder too.
  EXPECT_FALSE(fs::exists(p.out));
  // The scenario is read once --out is made, as for fxkit run.
  CliRun bad = p.render("--scenario " + s.string());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out.rfind("fxkit: " + s.string() + ": at steps[0].fram: a step key", 0), 0u)
      << bad.out;
  // A photo cut short is found when it is decoded, and stops the run as well.
  p.dir.write("photo.png", test::pngBytes(4, 3, 0, 2));
  CliRun cut = p.render("");
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.out.rfind("fxkit: --input: " + p.photo.string() + " is not a whole PNG image", 0),
            0u)
      << cut.out;
}

// The README's command: the sample photo through the combined adjustment.
TEST(RenderCli, TheSamplePhotoRendersThroughTheCombinedAdjustment) {
  if (auto why = driverUnavailable(kRenderDriver)) GTEST_SKIP() << *why;
  test::TempDir dir;
  const std::string root = FXKIT_SOURCE_DIR;
  CliRun r = test::fxkit("render " + root + "/packages/combined-adjustment --input " + root +
                         "/examples/photos/sample.png --set contrast_intensity=0.5 "
                         "--set fade_intensity=0.3 --out " +
                         (dir.path() / "shots").string());
  ASSERT_EQ(r.status, 0) << r.out;
  auto image = readPng(dir.path() / "shots" / "combined-adjustment.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 96);
  EXPECT_EQ(image->height, 128);
  // The adjustment draws the photo: the picture is not the transparent output.
  EXPECT_TRUE(std::any_of(image->pixels.begin(), image->pixels.end(), [](std::uint8_t b) { return b != 0; }));
}

}  // namespace
}  // namespace fxkit
