// PNG bytes are outside input: a package's textures decode from its asset root (in memory or
// on disk) and hostile bytes are refused with the file's name, never half read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <zlib.h>

#include "engine/assets/image_store.h"
#include "engine/render/null_driver.h"
#include "engine/assets/png_file.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// A 3 × 2 PNG's bytes, as the writer makes them.
std::string smallPng() {
  test::TempDir dir;
  std::vector<std::uint8_t> rgba(3 * 2 * 4, 200);
  EXPECT_TRUE(writePngUnder(dir.path(), "a.png", 3, 2, rgba, nullptr));
  std::ifstream in(dir.path() / "a.png", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PngFile, AnInMemoryRootServesItsPngs) {
  const std::string png = smallPng();
  AssetRoot root = AssetRoot::inMemory("pkg", {{"t/a.png", png}, {"t/cut.png", png.substr(0, 60)}});
  NullDriver driver;
  TextureSet textures(driver);
  ImageStore store;
  std::string error;
  TexturePtr t = loadPngAsset(store, root, textures, "t/a.png", &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->name(), "t/a.png");
  for (const auto& [path, why] : {std::pair{"t/cut.png", "cannot read \"t/cut.png\" as PNG"},
                                  std::pair{"t/none.png", "no such file"},
                                  std::pair{"../a.png", "\"..\" are refused"}}) {
    error.clear();
    EXPECT_FALSE(loadPngAsset(store, root, textures, path, &error)) << path;
    EXPECT_NE(error.find(why), std::string::npos) << path << ": " << error;
  }
}

TEST(PngFile, HostileBytesAreRefused) {
  const std::string png = smallPng();
  std::string badCrc = png, wide = png;
  badCrc[png.size() - 20] ^= 0x55;  // inside the image data: its CRC no longer holds
  // A header of 16385 pixels a side, with its CRC made good again.
  for (int i : {16, 20}) wide.replace(i, 4, std::string("\0\0\x40\x01", 4));
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(wide.data() + 12), 17);
  for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
  struct Case {
    std::string bytes;
    const char* why;
  };
  for (const Case& c : {Case{"", "empty"}, Case{"not a png", "not a PNG"},
                        Case{png.substr(0, png.size() / 2), "truncated"}, Case{badCrc, "bad CRC"},
                        Case{wide, "too wide"}}) {
    std::string error;
    EXPECT_FALSE(decodePng(c.bytes, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
  auto header = decodePng(png, nullptr, false);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 3);
  EXPECT_TRUE(header->pixels.empty());
}

}  // namespace
}  // namespace fxkit
