/*
 * Drives two sample packages through the effect fixture and checks what events and frames do to
 * mask textures, visible passes and material values. Values go in as setIntensity events. Texture
 * sizes, pass visibility and the blend's mask binding are read after a frame has run, while mask
 * copies, blend mode and preview colour are read straight after the event. The trace and log
 * collected by the fixture serve as evidence, so a test that counts copies for one step clears the
 * records first.
 */
#include "compositing/matting_blend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "compositing/dilate_erode.h"
#include "foundation/event.h"
#include "support/effect_fixture.h"

namespace fxkit {
namespace {

// The image is handed over as a shared pointer to const, so the pixels must be filled in before
// the return. All four pixels get the same value.
Value mask(std::uint8_t v) {
  auto img = std::make_shared<ImageBuffer>();
  img->width = 2;
  img->height = 2;
  img->channels = 1;
  img->pixels.assign(4, v);
  return std::shared_ptr<const ImageBuffer>(img);
}

struct Matting : test::Effect {
  Matting() : test::Effect(test::samplePackage("matting-blend"), {1080, 1920, false}) {}
  void send(std::string_view key, Value v) { fx->sendEvent(setIntensity(key, std::move(v))); }
  TexturePtr texture(const std::string& name) { return scene().render().renderTextures().find(name); }
  bool shown(const char* camera) { return scene().find(camera)->visible(); }
  Material& blend() { return material("blend"); }
  // Counts since the trace was last cleared. The whole && expression is added as 0 or 1, and its
  // first half keeps the texture field from being read on other kinds of record.
  std::size_t copiesInto(std::string_view texture) {
    std::size_t n = 0;
    for (const TraceRecord& r : trace.records) n += r.op == "textureCopy" && r["texture"] == Value(texture);
    return n;
  }
};

TEST(DilateErode, TheWorkingTexturesShrinkWithTheSoftening) {
  struct Case {
    double blur;
    int width, height;
  };
  // Output 1080 × 1920: working size 720 × 1280.
  const Case cases[] = {{0, 720, 1280}, {10, 540, 960}, {20, 360, 640}, {35, 360, 640}};
  // One effect runs through all the cases, so each size must follow from the current blur value
  // and not from the size left by the case before.
  Matting m;
  for (const Case& c : cases) {
    // At 10 the working size of 720 × 1280 is expected at three quarters, 540 × 960, and at 20 at
    // one half, 360 × 640. The case of 35 expects the same half, so the textures shrink no further
    // between those two.
    m.send("blur_kernel_size", c.blur);
    m.fx->frame(0.033);
    for (const char* t : {"dilateA", "dilateB"}) {
      EXPECT_EQ(m.texture(t)->width(), c.width) << t << " at " << c.blur;
      EXPECT_EQ(m.texture(t)->height(), c.height) << t << " at " << c.blur;
    }
  }
  Material& blur = m.material("convolution_blur");
  // The last case left the blur at 35 and the dilate textures 360 wide, yet the offset is one
  // texel of the full working size, 1/720 and not 1/360.
  EXPECT_DOUBLE_EQ(*blur.getFloat("widthOffset"), 1.0 / 720);
  EXPECT_DOUBLE_EQ(*blur.getFloat("heightOffset"), 1.0 / 1280);
  // Both sides are texture pointers, so this asks for the very same texture under the shared name,
  // not for an equal copy.
  EXPECT_EQ(m.scene().sharedTexture(kMattingMaskName), m.texture("mattingOut"));
}

TEST(DilateErode, TheKernelSizeAndTypePickThePasses) {
  Matting m;
  m.send("segMask", mask(255));
  m.fx->frame(0.033);  // no growing or shrinking: none of the three, the blur reads the mask
  for (const char* c : {"Camera_entity_convolution", "Camera_entity_convolution_2", "Camera_entity_convolution_3"})
    EXPECT_FALSE(m.shown(c)) << c;
  EXPECT_EQ(m.material("convolution_blur").getTexture("alphaMapTexture")->name(), "myMatting");

  m.send("erode_dilate_kernel_size", -4.0);
  m.fx->frame(0.033);
  EXPECT_TRUE(m.shown("Camera_entity_convolution"));
  EXPECT_TRUE(m.shown("Camera_entity_convolution_2"));
  EXPECT_FALSE(m.shown("Camera_entity_convolution_3"));
  // The sign survives the conversion: −4 reaches the material as −0.5, an eighth of what was sent.
  EXPECT_EQ(m.material("convolution").getFloat("kernelSize"), -0.5);
  EXPECT_EQ(m.material("convolution_blur").getTexture("alphaMapTexture")->name(), "dilateB");

  // The kernel size of −4 is still in force, so the change of type alone swaps the first two
  // passes for the third.
  m.send("kernelType", 1.0);
  m.fx->frame(0.033);
  EXPECT_FALSE(m.shown("Camera_entity_convolution"));
  EXPECT_FALSE(m.shown("Camera_entity_convolution_2"));
  EXPECT_TRUE(m.shown("Camera_entity_convolution_3"));
  EXPECT_EQ(m.material("convolution_3").getFloat("radius"), 10.125);
}

TEST(DilateErode, TextModeNormalisesByTheNumberOfLines) {
  struct Case {
    double mode, lines, normSize;
  };
  // With mode 0 the results fit 60 per line after rounding, with one line as the least: 2.5 counts
  // as 3 and gives 180, 1.4 counts as 1 and gives 60, and 0 also gives 60. With mode 1, three
  // lines give 240, not the 180 that rule would yield.
  const Case cases[] = {{0, 2.5, 180}, {0, 0, 60}, {0, 1.4, 60}, {1, 3, 240}};
  Matting m;
  for (const Case& c : cases) {
    m.send("mode", c.mode);
    m.send("textLines", c.lines);
    m.fx->frame(0.033);
    for (const char* mat : {"convolution", "convolution_2", "convolution_3"})
      EXPECT_EQ(m.material(mat).getFloat("normSize"), c.normSize) << mat << " mode " << c.mode << " lines " << c.lines;
  }
}

TEST(MattingBlend, TheHostsMaskWhileNeutralThenTheProcessedOne) {
  Matting m;
  m.send("erode_dilate_kernel_size", 0.0);
  m.send("blur_kernel_size", 0.0);
  m.send("enable_reverse", 0.0);
  m.send("segMask", mask(255));
  // The copy is made while the event is handled, before any frame has run.
  EXPECT_EQ(m.copiesInto("mattingMaskDirect"), 1u);
  m.fx->frame(0.033);
  EXPECT_EQ(m.blend().getTexture("u_mattingmask")->name(), "mattingMaskDirect");

  // One setting away from zero is enough to switch the blend from the direct copy to the processed
  // texture; the other two stay at 0.
  m.send("blur_kernel_size", 5.0);
  m.fx->frame(0.033);
  EXPECT_EQ(m.blend().getTexture("u_mattingmask"), m.texture("mattingOut"));
  // The first mask was copied into the direct texture, so without this clear the count of zero
  // below would fail.
  m.trace.records.clear();
  m.send("segMask", mask(10));
  EXPECT_EQ(m.copiesInto("mattingMaskDirect"), 0u);
  EXPECT_EQ(m.copiesInto("myMatting"), 1u);  // the manager's copy feeds the dilate-erode node
}

TEST(MattingBlend, BlendModeAndPreviewColourGoToTheMaterialUnchanged) {
  Matting m;
  m.send("blend_mode", 2.0);
  m.send("preview_color", ValueList{1, 0, 0, 0.5});
  // No frame runs in this test: the material has to hold the value as soon as the event returns.
  EXPECT_EQ(m.blend().getFloat("u_blendMode"), 2.0);
  EXPECT_EQ(m.blend().getVec4("u_previewColor"), (Vec4{1, 0, 0, 0.5}));
  // Values it cannot use are logged and change nothing.
  m.send("preview_color", ValueList{1, 0, 0});
  // This list has the right length, so it is refused for its content and logs a different message
  // from the list of three above.
  m.send("preview_color", ValueList{1, 0, std::nan(""), 1});
  // A text is refused even when it spells a number; it is not parsed.
  m.send("blend_mode", "2");
  m.send("blur_kernel_size", std::nan(""));
  EXPECT_EQ(m.blend().getVec4("u_previewColor"), (Vec4{1, 0, 0, 0.5}));
  EXPECT_EQ(m.blend().getFloat("u_blendMode"), 2.0);
  EXPECT_TRUE(m.log.contains("\"preview_color\": a colour of four finite numbers, not a list; what was set before stays"));
  EXPECT_TRUE(m.log.contains("\"preview_color\": a colour of four finite numbers, not a list that is not finite; what was set before stays"));
  EXPECT_TRUE(m.log.contains("\"blend_mode\": a finite number, not a text; what was set before stays"));
  EXPECT_TRUE(m.log.contains("\"blur_kernel_size\": a finite number, not a number that is not finite; what was set before stays"));
}

TEST(MattingBlendLegacy, TheMaskIsBoundAtStartAndEveryUsableMaskLandsInIt) {
  test::Effect m(test::samplePackage("matting-blend-legacy"));
  Material& blend = m.material("blend");
  // Fetched before any mask is sent. Keeping this pointer lets the checks below tell a write into
  // the bound texture from a swap of the binding.
  TexturePtr bound = blend.getTexture("u_mattingmask");
  ASSERT_NE(bound, nullptr);
  m.fx->sendEvent(setIntensity("segMask", mask(7)));
  EXPECT_EQ(bound->width(), 2);
  m.fx->sendEvent(setIntensity("segMask", 3));
  // A default-made buffer stands for the image without pixels. The width of 2 read afterwards
  // shows that neither this nor the number above replaced the first mask.
  m.fx->sendEvent(setIntensity("segMask", std::shared_ptr<const ImageBuffer>(std::make_shared<ImageBuffer>())));
  EXPECT_EQ(bound->width(), 2);
  EXPECT_TRUE(m.log.contains("\"segMask\": an image of at least one pixel, not an empty image; the mask is kept"));
  EXPECT_EQ(blend.getTexture("u_mattingmask"), bound);
}

}  // namespace
}  // namespace fxkit
