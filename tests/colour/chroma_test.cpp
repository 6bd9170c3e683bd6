/*
 * Checks the two chroma key controllers through the parameter writes they leave in the trace. The
 * newer one sends pixel offsets on every event, resizes its two map textures when the photo size
 * changes, and resets its sliders on request. The legacy one handles three keys and derives two
 * extra values from them. Taking the records also empties the trace, so tests drain it before the
 * step they examine.
 */
#include "colour/chroma.h"

#include <limits>

#include "colour_fixture.h"
#include "engine/render/null_driver.h"
#include "support/trace_fields.h"

namespace fxkit::colour_test {
namespace {

LoadOptions sized(int w, int h) { return {w, h, false}; }

// The null driver, writing down the textures it is told changed size.
class ResizeLog : public NullDriver {
 public:
  explicit ResizeLog(std::vector<std::string>& log) : log_(log) {}
  // Only notes the name and passes nothing on to the base driver.
  void resizeTexture(Texture& t) override { log_.push_back(t.name()); }

 private:
  std::vector<std::string>& log_;
};

TEST(ChromaKey, StartSendsOffsetsSlidersAndMatchesTextures) {
  Effect fx{"chroma", sized(1920, 1080)};
  Material& m = fx.material("chroma");
  // Pins the order of the start: offsets, colour, sliders, then for each texture its new size
  // before it is set on the material.
  EXPECT_EQ(fx.takeNames(),
            (std::vector<std::string>{"chroma.widthOffset", "chroma.heightOffset", "chroma.selectedColour",
                                      "chroma.inputIntensity", "chroma.inputShadow", "chroma.inputEdgeSmooth",
                                      "chroma.inputSpill", "textureSize", "chroma.smoothMapTexturex",
                                      "textureSize", "chroma.alphaMapTexture"}));
  // Each offset is the size of one pixel, 1 / width and 1 / height.
  EXPECT_EQ(m.getFloat("widthOffset"), 1.0 / 1920);
  EXPECT_EQ(m.getVec4("selectedColour"), (Vec4{0, 0, 0, 1}));
  for (const char* t : {"smoothMapTexturex", "alphaMapTexture"}) {
    EXPECT_EQ(m.getTexture(t)->width(), 1920) << t;
    EXPECT_EQ(m.getTexture(t)->height(), 1080) << t;
  }
}

TEST(ChromaKey, AnyEventAfterASizeChangeResizesBothTextures) {
  Effect fx{"chroma", sized(1920, 1080)};
  Material& m = fx.material("chroma");
  TexturePtr smooth = m.getTexture("smoothMapTexturex");
  fx.take();
  // The key is unknown to the controller; any event makes it check the size.
  fx.node("nothing", 0);  // unchanged size: offsets again, textures left alone
  EXPECT_EQ(fx.takeNames(), (std::vector<std::string>{"chroma.widthOffset", "chroma.heightOffset"}));

  std::vector<std::string> resized;
  // Swapped in after the start, so the textures created there are not in the list.
  fx.fx().scene().render().setDriver(std::make_unique<ResizeLog>(resized));
  fx.fx().setInputSize(1080, 1920);
  resized.clear();  // the engine's own textures
  fx.node("anything", 0);
  EXPECT_EQ(resized, (std::vector<std::string>{"smoothMap", "alphaMap"}));  // the driver is told
  std::vector<TraceRecord> records = fx.take();
  // Two offsets, then a size record and a material write for each texture, which puts the first
  // size record at index 2.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[2].op, "textureSize");
  EXPECT_EQ(records[2]["texture"], Value("smoothMap"));
  EXPECT_EQ(records[2]["width"], Value(1080));
  EXPECT_EQ(records[2]["height"], Value(1920));
  EXPECT_EQ(m.getFloat("widthOffset"), 1.0 / 1080);
  EXPECT_EQ(m.getFloat("heightOffset"), 1.0 / 1920);
  EXPECT_EQ(m.getTexture("smoothMapTexturex"), smooth);  // the same texture, resized
  for (const char* t : {"smoothMapTexturex", "alphaMapTexture"}) {
    EXPECT_EQ(m.getTexture(t)->width(), 1080) << t;
    EXPECT_EQ(m.getTexture(t)->height(), 1920) << t;
  }
}

TEST(ChromaKey, NoPhotoSizeGivesZeroOffsets) {
  // One missing side is enough to zero both offsets, though the height alone would give 1 / 1080;
  // this also avoids dividing by zero.
  Effect fx{"chroma", sized(0, 1080)};
  Material& m = fx.material("chroma");
  EXPECT_EQ(m.getFloat("widthOffset"), 0);
  EXPECT_EQ(m.getFloat("heightOffset"), 0);
  // The next event after a usable size brings the offsets back.
  fx.fx().setInputSize(720, 1280);
  fx.event("spill", 0.1);
  EXPECT_EQ(m.getFloat("heightOffset"), 1.0 / 1280);
  fx.fx().setInputSize(720, 0);
  fx.event("spill", 0.1);
  EXPECT_EQ(m.getFloat("widthOffset"), 0);
  EXPECT_EQ(m.getFloat("heightOffset"), 0);
  // The offsets fall back to 0, but the texture still takes the photo's size as it is, zero height
  // included.
  EXPECT_EQ(m.getTexture("alphaMapTexture")->height(), 0);
}

TEST(ChromaKey, KeysColourAndResetKeepingTheColour) {
  Effect fx{"chroma"};
  Material& m = fx.material("chroma");
  fx.event("color", ValueList{0.0, 1.0, 0.0, 1.0});
  fx.event("intensity", 0.6);
  fx.event("shadow", 0.2);
  fx.event("edge_smooth", 0.3);
  fx.event("spill", 0.4);
  EXPECT_EQ(m.getVec4("selectedColour"), (Vec4{0, 1, 0, 1}));
  EXPECT_EQ(m.getFloat("inputSpill"), 0.4);
  fx.take();
  fx.send(event_kind::SetIntensity, {"reset_params", "whatever", 7});  // only the key counts
  std::vector<std::string> names = fx.takeNames();
  // Skips the first two names, the offsets that every event sends. The reset writes the edge
  // smoothing last, unlike the start.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
            (std::vector<std::string>{"chroma.inputIntensity", "chroma.inputShadow", "chroma.inputSpill",
                                      "chroma.inputEdgeSmooth"}));
  for (const char* p : {"inputIntensity", "inputShadow", "inputSpill", "inputEdgeSmooth"})
    EXPECT_EQ(m.getFloat(p), 0) << p;
  // The colour set earlier must survive the reset.
  EXPECT_EQ(m.getVec4("selectedColour"), (Vec4{0, 1, 0, 1}));
}

TEST(ChromaKey, UnusableValuesAndNodeUpdatesChangeNoSlider) {
  Effect fx{"chroma"};
  Material& m = fx.material("chroma");
  fx.take();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Covers a colour with too few parts, as text, with a NaN part in either form, or missing, and a
  // slider given no value, NaN or a list.
  for (const ValueList& args : {ValueList{"color", ValueList{0.0, 1.0, 0.0}}, ValueList{"color", "green"},
                                ValueList{"color", ValueList{0.0, nan, 0.0, 1.0}}, ValueList{"color"},
                                ValueList{"color", Vec4{0, nan, 0, 1}},
                                ValueList{"intensity", Value()}, ValueList{"intensity", nan},
                                ValueList{"spill", ValueList{0.5}}})
    fx.send(event_kind::SetIntensity, args);
  // Right keys, wrong event kind: neither the slider nor the reset may react to a node update.
  fx.node("intensity", 0.9);
  fx.send(event_kind::NodeUpdate, {"reset_params", 1.0});
  for (const std::string& name : fx.takeNames())
    EXPECT_TRUE(name == "chroma.widthOffset" || name == "chroma.heightOffset") << name;
  EXPECT_EQ(m.getFloat("inputIntensity"), 0);
  // A colour object is accepted as well as a list, and shows that the rejected events left the key
  // working.
  fx.event("color", Color{0.1, 0.2, 0.3, 0.4});
  EXPECT_EQ(m.getVec4("selectedColour"), (Vec4{0.1, 0.2, 0.3, 0.4}));
}

TEST(ChromaKey, ATextureTheMaterialDoesNotHoldIsSkipped) {
  Effect fx;
  Material& m = fx.controllerEntity("Chroma", "colour/chroma");
  // Only one of the two textures is put on the material, and before the start, when the controller
  // looks for them.
  m.setTexture("alphaMapTexture",
               fx.fx().scene().render().textures().create({.name = "alphaMap", .width = 1, .height = 1}));
  fx.start();
  fx.fx().setInputSize(64, 32);
  fx.event("spill", 0.5);
  EXPECT_EQ(m.getTexture("alphaMapTexture")->width(), 64);
  // The missing texture is skipped without adding its parameter to the material.
  EXPECT_FALSE(m.find("smoothMapTexturex"));
}

TEST(ChromaKeyLegacy, DerivesItAndShFromIntensityAndShadow) {
  struct Case {
    const char* key;
    double value;
    const char* derived;
    double sent;
  };
  // The expected numbers fit sh = 1 / (1 + exp(-4 * (shadow - 0.3))), which is 0.5 at 0.3, and it
  // = the fourth root of the intensity, so 0.5 gives 0.8409.
  for (const Case& c : {
           Case{"shadow", 0, "sh", 0.2315}, Case{"shadow", 0.3, "sh", 0.5}, Case{"shadow", 0.5, "sh", 0.6900},
           Case{"shadow", 1, "sh", 0.9427}, Case{"intensity", 0.5, "it", 0.8409}, Case{"intensity", 1, "it", 1},
           Case{"intensity", 0, "it", 0},
           Case{"intensity", -0.5, "it", 0},  // no real fourth root: nothing keyed, never NaN
       }) {
    Effect fx{"chroma-legacy"};
    fx.take();
    fx.event(c.key, c.value);
    std::vector<TraceRecord> records = fx.take();
    // The raw slider value goes first and the derived one second; no offsets are sent here.
    ASSERT_EQ(records.size(), 2u) << c.key;
    EXPECT_EQ(records[0]["param"], Value(std::string(c.key) == "shadow" ? "inputShadow" : "inputIntensity"));
    EXPECT_EQ(records[0]["value"], Value(c.value));
    EXPECT_EQ(records[1]["param"], Value(c.derived));
    // The tolerance is half a unit of the fourth decimal, the precision of the expected values.
    EXPECT_NEAR(test::numberField(records[1], "value"), c.sent, 5e-5) << c.key << " " << c.value;
  }
}

TEST(ChromaKeyLegacy, StartsAtZeroAndHandlesOnlyItsThreeKeys) {
  Effect fx{"chroma-legacy"};
  Material& m = fx.material("chroma");
  EXPECT_EQ(fx.takeNames(), (std::vector<std::string>{"chroma.selectedColour", "chroma.inputIntensity",
                                                      "chroma.inputShadow", "chroma.it", "chroma.sh"}));
  // The formula would give 0.2315 for a shadow of 0, so the start writes a plain 0 instead of
  // deriving it.
  EXPECT_EQ(m.getFloat("sh"), 0);  // not the logistic of the start shadow
  fx.event("edge_smooth", 0.5);
  fx.event("spill", 0.5);
  fx.event("reset_params", 1);
  fx.node("shadow", 0.5);
  // A size change sends nothing here, unlike in the newer controller.
  fx.fx().setInputSize(100, 100);
  // A number written as text is not converted.
  fx.event("shadow", Value("0.5"));
  EXPECT_EQ(fx.take().size(), 0u);
  // The colour is the third key, after intensity and shadow, and still works after the ignored
  // events.
  fx.event("color", ValueList{0.0, 1.0, 0.0, 1.0});
  EXPECT_EQ(m.getVec4("selectedColour"), (Vec4{0, 1, 0, 1}));
}

}  // namespace
}  // namespace fxkit::colour_test
