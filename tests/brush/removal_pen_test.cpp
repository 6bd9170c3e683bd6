/*
 * Checks how the removal pen finds its feature and forwards values to it. An effect event looks
 * the feature up by kind and name; node events then turn a tag and a number into one uniform call
 * on a pass. The order matters: before a successful lookup, node values go nowhere.
 */
#include "brush/removal_pen.h"

#include <gtest/gtest.h>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

TEST(RemovalPen, ValuesBeforeTheFirstEffectEventAreDropped) {
  LegacyFixture fx;
  auto* f = fx.declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "GESticker_Removal_Pen");
  RemovalPen pen;
  // The early value is not kept for later: it yields no result and no call, only one console log
  // record. It has to be sent again after the effect event.
  EXPECT_EQ(fx.node(pen, "colorA", 0.25), kNoResult);
  EXPECT_EQ(f->callCount(), 0u);
  ASSERT_EQ(fx.logs.records.size(), 1u);
  EXPECT_EQ(fx.logs.records[0].style, LogRecord::Style::Console);
  EXPECT_EQ(fx.effect(pen), true);
  fx.node(pen, "colorA", 0.25);
  EXPECT_EQ(f->uniform("final", "uColorA")->value, 0.25);
}

TEST(RemovalPen, TagsDriveTheirFloatUniforms) {
  struct Case {
    const char* tag;
    double value;
    const char* pass;
    const char* uniform;
  };
  LegacyFixture fx;
  fx.declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "GESticker_Removal_Pen");
  RemovalPen pen;
  fx.effect(pen);
  for (Case c : {Case{"colorR", 0.1, "final", "uColorR"}, Case{"colorG", 0.2, "final", "uColorG"},
                 Case{"colorB", 0.3, "final", "uColorB"}, Case{"colorA", 0.25, "final", "uColorA"},
                 Case{"deviceLevel", 2, "inpaintAlgo", "deviceLevel"}}) {
    // Cleared for each case, so the single call checked below comes from this event alone.
    fx.clear();
    fx.node(pen, c.tag, c.value);
    const auto calls = fx.calls();
    ASSERT_EQ(calls.size(), 1u) << c.tag;
    EXPECT_EQ(LegacyFixture::text(calls[0], "pass"), c.pass);
    EXPECT_EQ(LegacyFixture::text(calls[0], "name"), c.uniform);
    EXPECT_EQ(LegacyFixture::number(calls[0], "uniformType"), RemovalPen::kFloatUniform);
    EXPECT_EQ(LegacyFixture::number(calls[0], "value"), c.value);
  }
  fx.clear();
  // Three inputs that must send nothing: a uniform's name used as the tag, a number as the tag,
  // and text as the value.
  fx.node(pen, "uColorR", 0.5);
  fx.node(pen, 3, 0.5);
  fx.node(pen, "colorR", "red");
  EXPECT_TRUE(fx.calls().empty());
}

TEST(RemovalPen, MissingOrWrongFeatureIsRetriedOnEveryEffectEvent) {
  LegacyFixture fx;
  fx.declare(FeatureKind::FaceMakeup, "elsewhere");
  RemovalPen pen;
  EXPECT_EQ(fx.effect(pen), false);
  EXPECT_EQ(fx.effect(pen), false);
  // Each failed lookup logs its own record, which shows that the second event tried again.
  ASSERT_EQ(fx.logs.records.size(), 2u);
  EXPECT_EQ(fx.logs.records[1].style, LogRecord::Style::Legacy);
  EXPECT_EQ(fx.logs.records[1].legacyLevel, 6);
  EXPECT_EQ(fx.logs.records[1].message, "invalid GE feature: GESticker_Removal_Pen");

  // A fresh fixture with the right name but the wrong kind.
  LegacyFixture wrong;
  wrong.declare(FeatureKind::FaceMakeup, "GESticker_Removal_Pen");
  EXPECT_EQ(wrong.effect(pen), false) << "a feature of another kind counts as missing";

  // The same pen picks up a feature declared later, at its next effect event.
  auto* f = fx.declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "GESticker_Removal_Pen");
  EXPECT_EQ(fx.effect(pen), true);
  fx.node(pen, "deviceLevel", 2);
  EXPECT_EQ(f->uniform("inpaintAlgo", "deviceLevel")->value, 2);
}

}  // namespace
}  // namespace fxkit
