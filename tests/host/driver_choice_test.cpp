// What a run sends the engine does not depend on the driver that draws it: the null driver,
// which draws and stores nothing, gives the CPU driver's trace. Only a snapshot's pixels differ:
// under the null driver they are transparent black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/assets/png_file.h"
#include "engine/render/driver_kind.h"
#include "host/scenario.h"
#include "support/examples.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

std::vector<Json> traceOf(const fs::path& scenario, DriverKind driver, const fs::path& outDir) {
  Scenario s = loadScenario(scenario, driver);
  s.settings.outDir = outDir;  // never into the checkout
  std::ostringstream out;
  runScenario(s, out, true);
  std::vector<Json> records;
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) records.push_back(Json::parse(l));
  return records;
}

std::vector<std::uint8_t> pngPixels(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto image = decodePng(bytes);
  return image ? image->pixels : std::vector<std::uint8_t>{};
}

TEST(DriverChoice, EveryExampleTracesTheSameUnderTheNullDriver) {
  const auto examples = test::examplesWhere([](const test::Example&) { return true; });
  ASSERT_FALSE(examples.empty());
  int snapshots = 0;
  for (const test::Example& e : examples) {
    SCOPED_TRACE(e.name);
    test::TempDir cpuOut, nullOut;
    const std::vector<Json> cpu = traceOf(e.scenario, DriverKind::Cpu, cpuOut.path());
    std::vector<Json> none = traceOf(e.scenario, DriverKind::Null, nullOut.path());
    ASSERT_EQ(none.size(), cpu.size());
    for (std::size_t i = 0; i < cpu.size(); ++i) {
      Json want = cpu[i];
      Json& got = none[i];
      if (got["op"] == "snapshot") {
        ++snapshots;
        const int w = got["width"], h = got["height"];
        const std::vector<std::uint8_t> black(static_cast<std::size_t>(w) * h * 4, 0);
        EXPECT_EQ(got["digest"], pixelDigest(w, h, black)) << got.dump();
        if (got.contains("file")) {
          // Whatever its look, a snapshot of nothing drawn has no colour.
          const std::vector<std::uint8_t> px = pngPixels(nullOut.path() / got["file"].get<std::string>());
          ASSERT_EQ(px.size(), black.size()) << got.dump();
          bool colourless = true;
          for (std::size_t p = 0; p < px.size(); p += 4) colourless &= !px[p] && !px[p + 1] && !px[p + 2];
          EXPECT_TRUE(colourless) << got.dump();
        }
        want.erase("digest");
        got.erase("digest");
      }
      EXPECT_EQ(got.dump(), want.dump()) << "record " << i;
    }
  }
  // The examples that take snapshots are among them, so the exception above was exercised.
  EXPECT_GT(snapshots, 0);
}

// The GLES driver sends the same trace; only snapshots' pixels may differ, where it has no
// GLSL source for a material the CPU driver draws.
TEST(GlesDriverChoice, EveryExampleTracesTheSameUnderTheGlesDriver) {
  if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
  for (const test::Example& e : test::examplesWhere([](const test::Example&) { return true; })) {
    SCOPED_TRACE(e.name);
    test::TempDir cpuOut, glesOut;
    std::vector<Json> cpu = traceOf(e.scenario, DriverKind::Cpu, cpuOut.path());
    std::vector<Json> gles = traceOf(e.scenario, DriverKind::Gles, glesOut.path());
    ASSERT_EQ(gles.size(), cpu.size());
    for (std::size_t i = 0; i < cpu.size(); ++i) {
      if (gles[i]["op"] == "snapshot") {
        cpu[i].erase("digest");
        gles[i].erase("digest");
      }
      EXPECT_EQ(gles[i].dump(), cpu[i].dump()) << "record " << i;
    }
  }
}

// Where EGL cannot be opened (here: glvnd given no vendor library), --driver gles is refused
// with one line naming the packages, exit 2, before --out makes its folder.
TEST(GlesDriverChoice, WithoutEglTheGlesDriverIsRefusedNamingThePackages) {
#if !FXKIT_HAS_GLES
  GTEST_SKIP() << "built without the gles driver (FXKIT_GLES=OFF): --driver gles is no choice";
#endif
  const auto examples = test::examplesWhere([](const test::Example&) { return true; });
  ASSERT_FALSE(examples.empty());
  test::TempDir d;
  const fs::path out = d.path() / "out";
  const std::string cmd = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " +
                          std::string(FXKIT_BINARY) + " run " + examples[0].scenario.string() +
                          " --driver gles --out " + out.string() + " >/dev/null 2>" +
                          (d.path() / "err.txt").string();
  const int st = std::system(cmd.c_str());
  std::ifstream err(d.path() / "err.txt");
  const std::string messages((std::istreambuf_iterator<char>(err)), {});
  if (WIFEXITED(st) && WEXITSTATUS(st) == 0) GTEST_SKIP() << "EGL opened without a glvnd vendor";
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2) << st;
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  EXPECT_NE(messages.find("fxkit: --driver: the gles driver cannot open OpenGL ES through EGL"),
            std::string::npos) << messages;
  EXPECT_NE(messages.find("libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri"), std::string::npos)
      << messages;
  EXPECT_FALSE(fs::exists(out));
}

// A package source that does not compile: one warning of the run, printed before it, naming
// the file and the compiler's line; the run goes on, and --strict fails it.
TEST(GlesDriverChoice, APackageShaderThatDoesNotCompileIsAWarningOfTheRun) {
  if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
  test::TempDir d;
  const fs::path pkg = d.path() / "splendor";
  fs::copy(fs::path(FXKIT_SOURCE_DIR) / "packages/splendor", pkg, fs::copy_options::recursive);
  fs::create_directories(pkg / "shaders");
  std::ofstream(pkg / "shaders/splendor.frag")
      << "#version 300 es\nprecision highp float;\nout vec4 fragColor;\n"
         "void main() { fragColor = vec4(1.0) +* 2.0; }\n";
  std::ofstream(d.path() / "s.json")
      << R"({"package": "splendor", "steps": [{"event": ["brilliance", 0, 0.6], "kind": "node-update"}, {"frame": 0.02}, {"frame": 0.02}]})";
  const std::string cmd = std::string(FXKIT_BINARY) + " run " + (d.path() / "s.json").string() +
                          " --driver gles --strict >/dev/null 2>" + (d.path() / "err.txt").string();
  const int st = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
  std::ifstream err(d.path() / "err.txt");
  const std::string messages((std::istreambuf_iterator<char>(err)), {});
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 2) << messages;  // and --strict's
  EXPECT_EQ(messages.rfind("fxkit: warning: shader \"splendor\": shaders/splendor.frag: ", 0), 0u)
      << messages;
  EXPECT_NE(messages.find("error"), std::string::npos) << messages;
}

}  // namespace
}  // namespace fxkit
