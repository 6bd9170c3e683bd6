/*
 * Drives the combined adjustment through a legacy runtime fixture and checks the uniform calls
 * that reach the "combination-all" feature. The effect call switches the feature on and has to
 * succeed before node updates are accepted. After that a node update carries a tag and a value,
 * which is mapped to one intensity uniform. The grain tag also writes tiling from the input size
 * and a random offset, and its counter lasts from one update to the next.
 */
#include "tone/legacy_combined.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/random_source.h"
#include "support/legacy_fixture.h"
#include "tone/grain_tiling.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

// A fixture that is ready for node updates. The feature is declared in the initialiser list
// because effect() can only initialise the adjustment once it exists, and clear() then drops the
// recorded switch-on call so that tests see only their own calls.
struct Legacy : LegacyFixture {
  explicit Legacy(LegacyRuntime::ManagerForm form = LegacyRuntime::ManagerForm::Full)
      : LegacyFixture(form),
        feature(declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "combination-all")) {
    effect(ctl);
    clear();
  }
  // Dereferences the lookup unchecked, so the uniform must have been written first; for the offset
  // that takes a grain update.
  double uniform(const char* name) { return feature->uniform("final", name)->value; }
  std::pair<double, double> offset() { return {uniform("random_x1"), uniform("random_y1")}; }

  GeneralEffectFeature* feature;
  LegacyCombinedAdjustment ctl;
};

TEST(LegacyCombined, EachTagWritesItsMappedFloatUniformOnItsPass) {
  struct Case {
    const char* tag;
    double p;
    const char* pass;
    const char* uniform;
    double value;
  };
  // Two-sided adjustments map p to 2p - 1, so 0.25 gives -0.5 and 0.5 is neutral. Fade, sharp,
  // oilTexture and grain pass p through unchanged. The uniform is not always the tag's own name:
  // oilTexture writes intensityTexture.
  const Case cases[] = {
      {"brightness", 0.5, "shader", "intensityBrightness", 0},
      {"brightness", 1, "shader", "intensityBrightness", 1},
      {"brightness", 0, "shader", "intensityBrightness", -1},
      {"contrast", 0.25, "shader", "intensityContrast", -0.5},
      {"shadow", 0.25, "shader", "intensityShadow", -0.5},
      {"highlight", 0.25, "shader", "intensityHighlight", -0.5},
      {"temperature", 0.25, "shader", "intensityTemperature", -0.5},
      {"tone", 0.25, "shader", "intensityTone", -0.5},
      {"saturation", 0.25, "shader", "intensitySaturation", -0.5},
      {"lightSensation", 0.25, "shader", "intensityLightSensation", -0.5},
      {"fade", 0.25, "shader", "intensityFade", 0.25},
      {"exposure", 0.25, "shader", "intensityExposure", -0.5},
      {"vibrance", 0.25, "shader", "intensityVibrance", -0.5},
      {"structure", 0.25, "final", "intensityStructure", -0.5},
      {"sharp", 0.25, "final", "intensitySharp", 0.25},
      {"oilTexture", 0.25, "final", "intensityTexture", 0.25},
      {"grain", 0.25, "final", "intensityGrain", 0.25},
  };
  Legacy fx;
  for (const Case& c : cases) {
    // One fixture serves all cases, so older calls must go before calls[0] can be this tag's.
    fx.clear();
    fx.node(fx.ctl, c.tag, c.p);
    const auto calls = fx.calls("setUniform");
    ASSERT_FALSE(calls.empty()) << c.tag;
    EXPECT_EQ(LegacyFixture::text(calls[0], "pass"), c.pass) << c.tag;
    EXPECT_EQ(LegacyFixture::text(calls[0], "name"), c.uniform) << c.tag;
    EXPECT_EQ(LegacyFixture::number(calls[0], "uniformType"), 1) << c.tag;
    EXPECT_DOUBLE_EQ(LegacyFixture::number(calls[0], "value"), c.value) << c.tag;
    // Only grain writes more: its tiling and offset.
    EXPECT_EQ(calls.size(), c.tag == std::string("grain") ? 5u : 1u) << c.tag;
  }
}

TEST(LegacyCombined, UnknownTagsAndUnusableValuesWriteNothing) {
  Legacy fx;
  fx.node(fx.ctl, "brilliance", 0.5);  // the splendor sub-effect's key
  fx.node(fx.ctl, "intensityBrightness", 0.5);
  fx.node(fx.ctl, 7, 0.5);
  fx.node(fx.ctl, "grain", "much");
  fx.node(fx.ctl, "grain", Value(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(fx.calls().empty());
  // A rejected grain value does not advance the offset cycle either.
  EXPECT_EQ(fx.ctl.grain().count, 0);
}

TEST(LegacyCombined, InitialisesOnceAndRetriesWhileTheFeatureIsMissing) {
  // The plain fixture is used here because Legacy would declare the feature before the first call.
  LegacyFixture fx;
  LegacyCombinedAdjustment ctl;
  EXPECT_EQ(fx.node(ctl, "brightness", 1), kNoResult);  // dropped, with a console line
  EXPECT_EQ(fx.effect(ctl), kNoResult);
  ASSERT_EQ(fx.logs.records.size(), 2u);
  EXPECT_EQ(fx.logs.records[1].style, LogRecord::Style::Console);

  auto* f = fx.declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "combination-all");
  EXPECT_EQ(fx.effect(ctl), true);
  EXPECT_EQ(fx.effect(ctl), true);
  // The second successful effect() call must not send the status again.
  const auto status = fx.calls("setStatus");
  ASSERT_EQ(status.size(), 1u) << "switched on once";
  EXPECT_EQ(LegacyFixture::number(status[0], "code"), 4);
  EXPECT_EQ(f->status(4), true);
  fx.node(ctl, "brightness", 1);
  EXPECT_EQ(f->uniform("shader", "intensityBrightness")->value, 1);

  LegacyFixture wrong;
  wrong.declare(FeatureKind::Reshape, "combination-all");
  LegacyCombinedAdjustment other;
  EXPECT_EQ(wrong.effect(other), kNoResult) << "a feature of another kind counts as missing";
}

TEST(LegacyCombined, GrainTilesTheShortSideAt1200Pixels) {
  struct Case {
    int width, height;
    double uMax, vMax;
  };
  // The short side gets 1200 * 0.00195312 = 2.343744 and the long side grows with the aspect
  // ratio: for 3000 x 4000, 1200 / 3000 * 4000 = 1600, times 0.00195312, is 3.124992. A zero short
  // side gives 0 for the other axis instead of a division by zero, and 0 x 0 counts as portrait.
  for (Case c : {Case{3000, 4000, 2.343744, 3.124992}, Case{4000, 3000, 3.124992, 2.343744},
                 Case{2000, 2000, 2.343744, 2.343744}, Case{0, 500, 2.343744, 0},
                 Case{500, 0, 0, 2.343744}, Case{0, 0, 2.343744, 0}}) {
    Legacy fx;
    fx.scene.setInputSize(c.width, c.height);
    fx.node(fx.ctl, "grain", 0.5);
    EXPECT_DOUBLE_EQ(fx.uniform("u_max"), c.uMax) << c.width << " x " << c.height;
    EXPECT_DOUBLE_EQ(fx.uniform("v_max"), c.vMax) << c.width << " x " << c.height;
    const GrainTiling t = grainTiling(c.width, c.height);  // film grain's tiling is the same
    EXPECT_EQ(t.uMax, fx.uniform("u_max"));
    EXPECT_EQ(t.vMax, fx.uniform("v_max"));
  }
  // To the last bit: portrait through the inverse of the width, landscape by a division.
  EXPECT_EQ(grainTiling(3000, 4000).vMax, 1200.0 * (1.0 / 3000) * 4000 * 0.00195312);
  // The order of operations matters because 1.0 / 3000 is rounded: rewriting either form as the
  // other can change the last bit.
  EXPECT_EQ(grainTiling(4000, 3000).uMax, 1200.0 * 4000 / 3000 * 0.00195312);
}

TEST(LegacyCombined, GrainOffsetIsFreshOnEverySixthGrainUpdateOnly) {
  Legacy fx;
  std::vector<std::pair<double, double>> offsets;
  for (int i = 0; i < 12; ++i) {
    fx.node(fx.ctl, "grain", 0.5);
    fx.node(fx.ctl, "sharp", 0.5);  // other tags do not advance the cycle
    fx.node(fx.ctl, "noSuchTag", 0.5);
    offsets.push_back(fx.offset());
  }
  // Updates one to five leave the offset at zero; the sixth draws, and that draw holds until the
  // twelfth.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(offsets[i], std::pair(0.0, 0.0)) << i;
  EXPECT_NE(offsets[5], std::pair(0.0, 0.0));
  for (int i = 6; i < 11; ++i) EXPECT_EQ(offsets[i], offsets[5]) << i;
  EXPECT_NE(offsets[11], offsets[5]);
  EXPECT_EQ(fx.ctl.grain().maxCount, 5);

  // The draws come from the engine's random source: the same seed, the same offsets.
  Legacy again;
  for (int i = 0; i < 6; ++i) again.node(again.ctl, "grain", 0.5);
  EXPECT_EQ(again.offset(), offsets[5]);
  Legacy reseeded;
  // The seed must change before the sixth update, which makes the first draw.
  seedRandomSource(reseeded.scene, 99);
  for (int i = 0; i < 6; ++i) reseeded.node(reseeded.ctl, "grain", 0.5);
  EXPECT_NE(reseeded.offset(), offsets[5]);
}

TEST(LegacyCombined, GrainKeepsTheLastSizeWithoutAnEffectManager) {
  Legacy fx(LegacyRuntime::ManagerForm::None);
  fx.scene.setInputSize(3000, 4000);
  fx.node(fx.ctl, "grain", 0.5);
  // The scene does have a size, but without a manager it is not picked up, so the tiling is that
  // of 0 x 0.
  EXPECT_EQ(fx.ctl.grain().width, 0);
  EXPECT_DOUBLE_EQ(fx.uniform("u_max"), 2.343744);
  EXPECT_DOUBLE_EQ(fx.uniform("v_max"), 0);
}

}  // namespace
}  // namespace fxkit
