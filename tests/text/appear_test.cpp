/*
 * Fades are checked on whole loaded effects: a test seeks to a time, then reads the sprite
 * material's `_alpha` or the text's `alpha` back. Each test loads its own effect, so no tween or
 * trace record carries over from another. Where a duration matters, it goes in through the
 * SetDuration hook before the seek that is measured.
 */
#include "text/appear.h"

#include <gtest/gtest.h>

#include "engine/services/text_component.h"
#include "support/effect_fixture.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

// The sample package: "Badge" has a sprite, "Caption" a text, "Frame" neither.
struct Fade {
  Fade() : fx(samplePackage("appear")) {}
  double badge() { return *fx.material("badge").getFloat("_alpha"); }
  double caption() { return fx.scene().find("Caption")->get<DistanceFieldText>()->alpha; }
  Appear& appear(const char* entity) {
    // The entity must exist and be run by an Appear, since the result of the cast is dereferenced
    // unchecked.
    return *dynamic_cast<Appear*>(controllerOf(fx.scene().find(entity)));
  }
  Effect fx;
};

TEST(Appear, EasesOutQuadraticallyOverTheDurationTheEngineSets) {
  struct Case {
    double time, alpha;
  };
  // The values follow 1 - (1 - t/2)²: at 0.5 s that is 1 - 0.75² = 0.4375, and from 2 s on it
  // holds at 1.
  for (const Case& c : {Case{0, 0}, Case{1, 0.75}, Case{2, 1}, Case{5, 1}, Case{0.5, 0.4375}}) {
    Fade f;
    f.fx.fx->eachController(Hook::SetDuration, [](HostComponent&, Controller& a) { a.setDuration(2); });
    f.fx.fx->seek(c.time);
    EXPECT_DOUBLE_EQ(f.badge(), c.alpha) << c.time;
    EXPECT_DOUBLE_EQ(f.caption(), c.alpha) << c.time;
  }
  // Until the engine sets it, the tween lasts 0.1 s.
  Fade f;
  f.fx.fx->seek(0.05);
  EXPECT_DOUBLE_EQ(f.badge(), 0.75);
}

TEST(Appear, ClearLeavesTheElementOpaqueOnceAndThenNothingMoves) {
  Fade f;
  f.fx.fx->eachController(Hook::SetDuration, [](HostComponent&, Controller& a) { a.setDuration(2); });
  f.fx.fx->seek(0.5);
  Appear& badge = f.appear("Badge");
  badge.clear();
  EXPECT_EQ(f.badge(), 1);
  EXPECT_EQ(badge.tween(), nullptr);
  // Both counts are taken after the first clear, so the calls below must neither add nor remove a
  // tween nor write a trace record.
  const std::size_t left = f.fx.scene().service<TweenSystem>()->count();
  const std::size_t records = f.fx.trace.records.size();
  badge.clear();
  badge.seek(0.2);
  badge.setDuration(4);
  EXPECT_EQ(f.badge(), 1);
  EXPECT_EQ(f.fx.scene().service<TweenSystem>()->count(), left);
  EXPECT_EQ(f.fx.trace.records.size(), records);
}

TEST(Appear, AnEntityWithNeitherSpriteNorTextGetsNoTween) {
  Fade f;
  EXPECT_EQ(f.appear("Frame").tween(), nullptr);
  // Two tweens, the badge's and the caption's.
  EXPECT_EQ(f.fx.scene().service<TweenSystem>()->count(), 2u);
}

TEST(Appear, WithASpriteAndATextTheTextsTweenIsDriven) {
  test::TempDir dir;
  const auto path = dir.write("p/package.json", R"({"modules": {"s/Appear.lua": "text/appear"},
    "materials": [{"name": "m", "shader": "appear_sprite", "params": {"_alpha": 0.3}}],
    "entities": [{"name": "Both", "components": [
      {"type": "spriteRenderer", "materials": ["m"]}, {"type": "text", "text": "X"},
      {"type": "host", "module": "s/Appear.lua", "class": "Appear"}]}]})").parent_path();
  Effect fx(path);
  // One second is well past the default 0.1 s, so a driven tween has reached 1. The sprite's tween
  // exists too, hence the count of two, yet its material keeps 0.3.
  fx.fx->seek(1);
  EXPECT_EQ(fx.scene().find("Both")->get<DistanceFieldText>()->alpha, 1);
  EXPECT_EQ(fx.material("m").getFloat("_alpha"), 0.3);
  EXPECT_EQ(fx.scene().service<TweenSystem>()->count(), 2u);
}

}  // namespace
}  // namespace fxkit
