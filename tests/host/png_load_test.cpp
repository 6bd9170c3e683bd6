// PNG files of a package and its scenario: each decoded whole once, at load, shared by every
// reference and counted against the image-bytes limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

#include "foundation/load_error.h"
#include "host/scenario.h"
#include "support/png_bytes.h"
#include "support/temp_dir.h"
#include "tone/chain_fixture.h"

namespace fxkit {
namespace {

// A render-chain package whose inputTexture is textures/photo.png and whose one pass takes
// the "Tex" values `tex`, beside a scenario whose event steps send `images`.
struct PngScenario {
  test::TempDir dir;
  std::filesystem::path file;

  // Both arguments are raw JSON: `tex` holds members of the Tex object, `images` the elements of
  // the steps array. The PNG files are not written here, so a test must add them with png() before
  // it loads.
  PngScenario(const std::string& tex, const std::string& images) {
    std::string pkg = test::chainPackageJson({"A"}, "tone/render-chain", true);
    pkg.replace(pkg.find("#photo"), 6, "textures/photo.png");
    dir.write("pkg/package.json", pkg);
    dir.write("pkg/scripts/renderChain.json",
              R"({"link": [{"entityName": "A", "visible": true, "input": {"src": "INPUT0"},
                  "materialProp": {"Tex": {)" + tex + "}}}]}");
    file = dir.write("s.json", R"({"package": "pkg", "steps": [)" + images + "]}");
  }
  // Paths start at the temporary folder: package textures need the "pkg/" prefix, while event
  // images lie beside s.json.
  void png(const std::string& relative, const std::string& bytes) const { dir.write(relative, bytes); }
};

std::string eventImage(const std::string& png) {
  return R"({"event": ["k", {"$image": {"png": ")" + png + R"("}}]})";
}

// A load that succeeds returns an empty text, so the callers' searches in the message then fail.
std::string loadError(const std::filesystem::path& file) {
  try {
    loadScenario(file);
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

TEST(PngAtLoad, ADamagedPngStopsTheLoadNamingItsFileAndPlace) {
  const std::string good = test::pngBytes(2, 2);
  const std::size_t idat = good.find("IDAT");
  std::string badCrc = good;
  // The four letters of IDAT are followed by the chunk's data, so offset 6 is its third data byte.
  // Flipping bits there leaves the stored CRC no longer matching the data.
  badCrc[idat + 6] = static_cast<char>(badCrc[idat + 6] ^ 0x55);
  struct Defect {
    const char* name;
    std::string bytes;
  };
  // PNG defines filter types 0 to 4, so 7 is invalid. The cut at offset 8 keeps the chunk name and
  // four bytes after it.
  const Defect defects[] = {
      {"a bad IDAT CRC", badCrc},
      {"data cut short", good.substr(0, idat + 8)},
      {"a bad filter byte", test::pngBytes(2, 2, 7)},
      {"rows missing", test::pngBytes(2, 2, 0, 1)},
      {"not a PNG", "not a png"},
  };
  struct Where {
    const char* png;
    std::string place;
  };
  const Where places[] = {
      {"img.png", "s.json: at steps[0].event[1].$image.png"},
      {"pkg/textures/photo.png", "package.json: at entities[1].components[0].properties.inputTexture"},
      {"pkg/textures/lut.png", "renderChain.json: at link[0].materialProp.Tex.lut"},
  };
  // Five defects in three places make fifteen loads, each with one damaged file and two good ones,
  // so the message can only be about that file.
  for (const Defect& d : defects)
    for (const Where& w : places) {
      PngScenario s(R"("lut": "textures/lut.png")", eventImage("img.png"));
      for (const char* p : {"img.png", "pkg/textures/photo.png", "pkg/textures/lut.png"})
        s.png(p, p == std::string(w.png) ? d.bytes : good);
      const std::string msg = loadError(s.file);
      EXPECT_NE(msg.find(w.place), std::string::npos) << d.name << ", " << w.png << ": " << msg;
      // Package files are named relative to the package, so the four characters of "pkg/" are
      // dropped; img.png is quoted as it stands.
      const std::string named = std::string(w.png).substr(w.png[0] == 'p' ? 4 : 0);
      EXPECT_NE(msg.find("\"" + named + "\" as PNG"), std::string::npos) << msg;
    }
}

TEST(PngAtLoad, TheCommandStopsWithStatusTwoBeforeAnyTraceLine) {
  // The frame step comes before the image step, so a run that decoded images only when reached
  // would already have printed something. Empty output shows that the image was refused before the
  // first step.
  PngScenario s(R"("lut": "textures/lut.png")", R"({"frame": 0.1}, )" + eventImage("img.png"));
  s.png("pkg/textures/photo.png", test::pngBytes(2, 2));
  s.png("pkg/textures/lut.png", test::pngBytes(2, 2));
  s.png("img.png", test::pngBytes(2, 2, 9));
  const std::string cmd = std::string(FXKIT_BINARY) + " run --json " + s.file.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose returns a wait status, from which WEXITSTATUS takes the exit code.
  const int st = pclose(p);
  EXPECT_EQ(WEXITSTATUS(st), 2);
  EXPECT_EQ(out, "");
}

TEST(PngAtLoad, AFileNamedAgainIsDecodedAndCountedOnce) {
  // A fill image leaves 64 KiB of the limit: one 64 × 64 PNG (16 KiB) fits, five would not.
  std::string steps = R"({"event": ["k", {"$image": {"width": 16384, "height": 4095}}]})";
  // Alternates two spellings of one path, so counting once requires comparing the files and not
  // the texts.
  for (int i = 0; i < 5; ++i) steps += ", " + eventImage(i % 2 ? "img.png" : "./img.png");
  PngScenario s(R"("lut": "textures/photo.png", "lut2": "./textures/photo.png")", steps);
  s.png("pkg/textures/photo.png", test::pngBytes(2, 2));
  s.png("img.png", test::pngBytes(64, 64));
  Scenario sc = loadScenario(s.file);
  // In numbers, 268369920 + 16384 + 16 = 268386320 bytes, below the limit of 268435456. Five
  // copies of the 64 × 64 image would add 81920 bytes where only 65536 are left.
  EXPECT_EQ(sc.fx->scene().images().bytes(), std::size_t{16384} * 4095 * 4 + 64 * 64 * 4 + 2 * 2 * 4);
}

TEST(PngAtLoad, StepsUseTheImagesReadAtLoadAndOneFileGivesOneTexture) {
  PngScenario s(R"("lut": "textures/photo.png", "lut2": "./textures/photo.png")",
                eventImage("img.png"));
  s.png("pkg/textures/photo.png", test::pngBytes(2, 2));
  s.png("img.png", test::pngBytes(3, 3));
  Scenario sc = loadScenario(s.file);
  // Replaced after load: the run still gets what was read at load, and reads nothing again.
  s.png("img.png", "gone");
  s.png("pkg/textures/photo.png", "gone");
  std::ostringstream out;
  runScenario(sc, out, true);
  EXPECT_EQ(out.str().find("error"), std::string::npos) << out.str();
  Material& a = *sc.fx->scene().render().findMaterial("m_A");
  // Without this check, two missing textures would compare equal below.
  ASSERT_TRUE(a.getTexture("lut"));
  EXPECT_EQ(a.getTexture("lut"), a.getTexture("lut2"));
  EXPECT_EQ(a.getTexture("lut"), a.getTexture("src"));  // the inputTexture: the same file
}

TEST(PngAtLoad, APngPastTheImageLimitIsRefusedFromItsHeader) {
  // 16384 × 16384 declared in a file of a few bytes: 1 GiB if decoded, refused before that.
  const std::string huge = test::pngBytes(16384, 16384, 0, 0);
  struct Where {
    const char* png;
    std::string place;
  };
  for (const Where& w : {Where{"img.png", "s.json: at steps[0].event[1].$image.png"},
                         Where{"pkg/textures/photo.png", "properties.inputTexture"},
                         Where{"pkg/textures/lut.png", "renderChain.json: at link[0].materialProp.Tex.lut"}}) {
    PngScenario s(R"("lut": "textures/lut.png")", eventImage("img.png"));
    // The other two images are 2 × 2 and take 16 bytes each, so the limit is passed by the huge
    // one alone.
    for (const char* p : {"img.png", "pkg/textures/photo.png", "pkg/textures/lut.png"})
      s.png(p, p == std::string(w.png) ? huge : test::pngBytes(2, 2));
    const std::string msg = loadError(s.file);
    EXPECT_NE(msg.find(w.place), std::string::npos) << w.png << ": " << msg;
    EXPECT_NE(msg.find("images of at most 256 MiB in all"), std::string::npos) << msg;
    EXPECT_NE(msg.find("16384 x 16384 pixels (1024 MiB)"), std::string::npos) << msg;
  }
}

}  // namespace
}  // namespace fxkit
