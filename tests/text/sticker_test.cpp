/*
 * Stickers are made through the scene's sticker runtime from a module the package has loaded, then
 * their entity, components and animations are inspected. The viewer's size and the random seed are
 * set before a sticker is made, because its scale and its name depend on them. The last test
 * breaks a copied package to see that loading stops with a useful message.
 */
#include <gtest/gtest.h>

#include "engine/services/random_source.h"
#include "engine/services/sticker_runtime.h"
#include "support/effect_fixture.h"
#include "support/load_error.h"
#include "support/temp_dir.h"
#include "text/info_sticker.h"
#include "text/text_package.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

// The module must be one the package loaded as a sticker, since the lookup is dereferenced
// unchecked.
Sticker make(Effect& fx, const char* module = "scripts/InfoSticker.lua") {
  return stickerRuntime(fx.scene()).make(*fx.fx->extension<LoadedStickers>()->find(module));
}

TEST(InfoSticker, ScalesWithTheViewersWidth) {
  struct Case {
    int width;
    double scale;
  };
  // The scale is the width over 720: 1080 / 720 = 1.5. The height stays the same throughout and
  // plays no part in it.
  for (const Case& c : {Case{1080, 1.5}, Case{720, 1}, Case{360, 0.5}}) {
    Effect fx(samplePackage("sticker-animated"));
    fx.fx->setInputSize(c.width, 1280);
    const Sticker s = make(fx);
    EXPECT_EQ(s.entity->get<Transform>()->scale, (Vec3{c.scale, c.scale, c.scale})) << c.width;
  }
}

TEST(InfoSticker, EachStickerHasAnEntityOfItsOwnNamedFromTheSeed) {
  auto names = [](std::uint64_t seed) {
    Effect fx(samplePackage("sticker-animated"));
    seedRandomSource(fx.scene(), seed);
    // Braces evaluate left to right, so `first` is the name of the sticker made first; this keeps
    // the comparisons between seeds meaningful.
    return std::pair{make(fx).entity->name(), make(fx).entity->name()};
  };
  const auto [a, b] = names(7);
  EXPECT_NE(a, b);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(a.rfind("infoSticker0.", 0), 0u);
  EXPECT_EQ(names(7), std::pair(a, b));
  EXPECT_NE(names(8).first, a);
}

TEST(InfoSticker, BothEasesGiveHalfScaleAtATenthOfASecond) {
  Effect fx(samplePackage("sticker-animated"));
  // A width of 1080 makes the sticker at scale 1.5, so half of the ease gives the 0.75 expected
  // below.
  fx.fx->setInputSize(1080, 1920);
  const Sticker s = make(fx);
  const Animator& a = *s.entity->get<Animator>();
  EXPECT_EQ(a.framesPerSecond, 16);
  EXPECT_DOUBLE_EQ(a.find("easeInAnimation")->valueAt(0.1), 0.5);
  EXPECT_DOUBLE_EQ(a.find("easeOutAnimation")->valueAt(0.1), 0.5);
  EXPECT_DOUBLE_EQ(a.find("easeInAnimation")->valueAt(0.5), 1);
  // Played, the ease scales the sticker from the scale it was made with.
  ASSERT_TRUE(stickerRuntime(fx.scene()).play(s, "easeOutAnimation", 0.1));
  EXPECT_EQ(s.entity->get<Transform>()->scale, (Vec3{0.75, 0.75, 0.75}));
  // The atlas has four frames; the frame animation loops over them at 16 per second.
  const StickerAnimation& frame = *a.find("frame");
  EXPECT_TRUE(frame.loop);
  // The argument is a position in frames: 0.3 s is 4.8, which wraps past the four frames to 0.8
  // and shows frame 0, while 0.2 s is 3.2 and shows frame 3.
  EXPECT_EQ(frame.valueAt(0.3 * 16), 0);
  EXPECT_EQ(frame.valueAt(0.2 * 16), 3);
}

TEST(InfoSticker, TheStaticWatermarkIsPlacedByTheRuntimeWithItsImage) {
  Effect fx(samplePackage("sticker-static"));
  const Sticker s = make(fx);
  ASSERT_NE(s.entity, nullptr);
  auto* sprite = s.entity->get<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->material()->getTexture("_MainTex")->name(), "singleImage.png");
  EXPECT_EQ(s.entity->get<Animator>(), nullptr);
}

TEST(InfoSticker, AnAtlasDescriptionThatCannotBeUsedStopsTheLoadNamingIt) {
  struct Case {
    const char* atlas;  // null: no file
    const char* names;
  };
  for (const Case& c : {Case{nullptr, "icon.json"}, Case{R"({"frames": []})", "at frames"},
                        Case{"{", "icon.json"}}) {
    test::TempDir dir;
    const auto src = samplePackage("sticker-animated");
    // The package is copied first because the test deletes and rewrites its atlas description.
    std::filesystem::copy(src, dir.path() / "p", std::filesystem::copy_options::recursive);
    const auto atlas = dir.path() / "p/C1287494771D411E8E4129DE07C05B2B/icon.json";
    std::filesystem::remove(atlas);
    if (c.atlas) dir.write("p/C1287494771D411E8E4129DE07C05B2B/icon.json", c.atlas);
    const std::string e = test::loadError([&] { Effect fx(dir.path() / "p"); });
    // A load that succeeds gives an empty message, which contains none of the names, so it fails
    // here as well.
    EXPECT_NE(e.find(c.names), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace fxkit
