/*
 * Checks the state and the trace a legacy effect runtime keeps while features, an effect manager
 * and timers are driven by hand. Tests build their own LegacyFixture, declare features through it
 * or its runtime, and look them up again through its context. Setter calls leave two results that
 * are compared separately: values readable from the feature, and trace records with ordered
 * fields. Order matters in two places: a face id written to a reshape feature governs the
 * intensities written after it, and a timer's schedule carries over from one advance to the next.
 */
#include "engine/legacy/legacy_runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(LegacyFeatures, CastYieldsTheFeatureOnlyForItsOwnKind) {
  LegacyFixture fx;
  Feature* ge = fx.declare(FeatureKind::GeneralEffect, "ge");
  Feature* makeup = fx.declare(FeatureKind::FaceMakeup, "makeup");
  Feature* reshape = fx.declare(FeatureKind::Reshape, "reshape");
  Feature* liquefy = fx.declare(FeatureKind::Liquefy, "liquefy");
  // The pointer must come back unchanged when the kind matches. A mismatch or a null input gives
  // null, so callers can test the result instead of checking the kind first.
  EXPECT_EQ(featureCast<GeneralEffectFeature>(ge), ge);
  EXPECT_EQ(featureCast<GeneralEffectFeature>(makeup), nullptr);
  EXPECT_EQ(featureCast<FaceMakeupFeature>(makeup), makeup);
  EXPECT_EQ(featureCast<FaceMakeupFeature>(liquefy), nullptr);
  EXPECT_EQ(featureCast<LiquefyFeature>(liquefy), liquefy);
  EXPECT_EQ(featureCast<LiquefyFeature>(reshape), nullptr);
  EXPECT_EQ(featureCast<ReshapeFeature>(nullptr), nullptr);

  EXPECT_EQ(fx.ctx.feature("nowhere"), nullptr);
  // The path exists but holds another kind, so the typed lookup gives null just as an undeclared
  // path does.
  EXPECT_EQ(fx.ctx.feature<FaceMakeupFeature>("ge"), nullptr);
  EXPECT_EQ(fx.ctx.feature<GeneralEffectFeature>("ge"), ge);
  // The second declaration asks for a different kind on purpose: the path alone decides, and the
  // feature already there stays as it was.
  EXPECT_EQ(fx.runtime->declare(FeatureKind::Reshape, "ge"), nullptr) << "a path is declared once";
  // The absolute path carries the "fx/" prefix, while lookups and trace records use the short path
  // given at declaration.
  EXPECT_EQ(reshape->absolutePath(), "fx/reshape");
}

// Each call reaches the trace with the argument names integrators read.
TEST(LegacyFeatures, EveryCallIsTracedWithItsArguments) {
  LegacyFixture fx;
  auto* ge = fx.declare<GeneralEffectFeature>(FeatureKind::GeneralEffect, "ge");
  auto* makeup = fx.declare<FaceMakeupFeature>(FeatureKind::FaceMakeup, "mk");
  auto* liquefy = fx.declare<LiquefyFeature>(FeatureKind::Liquefy, "lq");
  ge->setUniform("final", 3, "uColorA", 0.25);
  ge->setStatus(4, true);
  makeup->setIntensity("k+1", 0.5);
  makeup->setOpacity("k+1", {0.4, 1.0});
  makeup->setUniform("k1", "colorR", 0.2);
  liquefy->setTouchSegment({0.1, 0.2}, {0.3, 0.4});
  fx.runtime->effectManager()->asFull()->bindAlgorithm("fx/lq", "need");

  // One expected record, without its two leading fields: path and call are put in front of args
  // when the records are compared.
  struct Expected {
    const char* path;
    const char* call;
    std::vector<std::pair<std::string, Value>> args;
  };
  // Feature calls are traced under their declared path, but bindAlgorithm is traced under the path
  // it was passed, hence "fx/lq" beside "lq".
  const std::vector<Expected> expected{
      {"ge",
       "setUniform",
       {{"pass", "final"}, {"uniformType", 3}, {"name", "uColorA"}, {"value", 0.25}}},
      {"ge", "setStatus", {{"code", 4}, {"on", true}}},
      {"mk", "setIntensity", {{"key", "k+1"}, {"value", 0.5}}},
      {"mk", "setOpacity", {{"key", "k+1"}, {"value", ValueList{0.4, 1.0}}}},
      {"mk", "setUniform", {{"key", "k1"}, {"name", "colorR"}, {"value", 0.2}}},
      {"lq", "setTouchSegment", {{"from", ValueList{0.1, 0.2}}, {"to", ValueList{0.3, 0.4}}}},
      {"fx/lq", "bindAlgorithm", {{"requirement", "need"}}},
  };
  const auto calls = fx.calls();
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // Fields are compared as an ordered list, so path must come first, call second, then the
    // arguments in the order listed above.
    std::vector<std::pair<std::string, Value>> want{{"path", expected[i].path},
                                                    {"call", expected[i].call}};
    want.insert(want.end(), expected[i].args.begin(), expected[i].args.end());
    EXPECT_EQ(calls[i].fields, want) << expected[i].call;
  }
  // Tracing alone is not enough: the same calls must also have stored their values for later
  // reads.
  EXPECT_EQ(ge->uniform("final", "uColorA")->uniformType, 3);
  EXPECT_EQ(*makeup->opacity("k+1"), (FloatVector{0.4, 1.0}));
  EXPECT_EQ(makeup->uniform("k1", "colorR"), 0.2);
  EXPECT_EQ(ge->status(4), true);
  EXPECT_EQ(*fx.runtime->effectManager()->asFull()->binding("fx/lq"), "need");
}

TEST(LegacyFeatures, ReshapeKeepsValuesPerFaceAfterItsFaceId) {
  LegacyFixture fx;
  auto* r = fx.declare<ReshapeFeature>(FeatureKind::Reshape, "v5/");
  r->setIntensity("A", 0.1);  // no face yet: kept only as the last value
  r->setIntensity(ReshapeFeature::kFaceIdKey, 7);
  r->setIntensity("A", 0.2);
  r->setIntensity(ReshapeFeature::kFaceIdKey, 9);
  r->setIntensity("A", 0.3);
  // Selecting face 9 left face 7's value alone, while the plain intensity follows the latest write
  // whichever face was selected.
  EXPECT_EQ(r->faceIntensity(7, "A"), 0.2);
  EXPECT_EQ(r->faceIntensity(9, "A"), 0.3);
  EXPECT_EQ(r->intensity("A"), 0.3);
  EXPECT_FALSE(r->faceIntensity(8, "A"));
}

// Keys resolved once and written by id: the same state and trace as writing by text, and a
// key first seen after a face was selected is still kept for that face.
TEST(LegacyFeatures, WritesByIdEqualWritesByKey) {
  LegacyFixture byKey, byId;
  auto* k = byKey.declare<ReshapeFeature>(FeatureKind::Reshape, "v5/");
  auto* i = byId.declare<ReshapeFeature>(FeatureKind::Reshape, "v5/");
  k->setIntensity(ReshapeFeature::kFaceIdKey, 7);
  k->setIntensity("A", 0.2);
  k->setIntensity("B", 0.5);
  k->setIntensity(ReshapeFeature::kFaceIdKey,
                  -1.5);  // names no face: later values are not per face
  k->setIntensity("A", 0.9);
  const IntensityId face = i->intensityId(ReshapeFeature::kFaceIdKey), a = i->intensityId("A");
  // Asking for a known key again gives the same id, so callers may resolve it at any time.
  EXPECT_EQ(i->intensityId("A"), a);
  EXPECT_NE(a, face);
  i->setIntensity(face, 7);
  i->setIntensity(a, 0.2);
  i->setIntensity(i->intensityId("B"), 0.5);
  i->setIntensity(face, -1.5);
  i->setIntensity(a, 0.9);
  EXPECT_EQ(byId.calls("setIntensity").size(), 5u);
  for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(byId.calls()[n].fields, byKey.calls()[n].fields);
  for (auto* r : {k, i}) {
    EXPECT_EQ(r->faceIntensity(7, "A"), 0.2);
    EXPECT_EQ(r->faceIntensity(7, "B"), 0.5);
    EXPECT_EQ(r->intensity("A"), 0.9);
    // The -1.5 must not be truncated to a face -1 that then collects the 0.9. Face 7 also keeps
    // its 0.2, and only the plain value becomes 0.9.
    EXPECT_FALSE(r->faceIntensity(-1, "A"));
    EXPECT_FALSE(r->intensity("C"));
  }
}

TEST(LegacyEffectManager, FormsDecideWhatControllersSee) {
  LegacyFixture full;
  ASSERT_NE(full.ctx.effectManager(), nullptr);
  EXPECT_NE(full.ctx.effectManager()->asFull(), nullptr);
  LegacyFixture basic(LegacyRuntime::ManagerForm::Basic);
  ASSERT_NE(basic.ctx.effectManager(), nullptr);
  // A basic manager is present but gives null from asFull, so callers need two checks: one for the
  // manager, one for its full form.
  EXPECT_EQ(basic.ctx.effectManager()->asFull(), nullptr);
  LegacyFixture none(LegacyRuntime::ManagerForm::None);
  EXPECT_EQ(none.ctx.effectManager(), nullptr);

  full.scene.setInputSize(1080, 1920);
  EffectManager& m = *full.ctx.effectManager();
  EXPECT_EQ(m.inputWidth(), 1080);
  EXPECT_EQ(m.inputHeight(), 1920);
  m.setCameraPosition(camera_position::Rear);
  m.setMaleMakeup(true);
  EXPECT_EQ(m.cameraPosition(), 1);
  EXPECT_TRUE(m.maleMakeup());
}

TEST(LegacyEffectManager, DetectionBundleHoldsLandmarksAndIdsBySlot) {
  LegacyFixture fx;
  DetectionBundle& b = fx.runtime->reported().ensureBundle();
  const std::vector<int> ids{7, 9};
  b.setFaces(ids);
  ASSERT_NE(b.floatArray("cv248points_1"), nullptr);
  // Two floats are stored for each landmark, so the array is twice the landmark count.
  EXPECT_EQ(b.floatArray("cv248points_1")->size(), 2u * DetectionBundle::kLandmarkCount);
  EXPECT_EQ(b.integer("cv248id_0"), 7);
  EXPECT_EQ(b.integer("cv248id_1"), 9);
  EXPECT_EQ(b.floatArray("cv248points_2"), nullptr);
  EXPECT_FALSE(b.integer("cv248points_0")) << "an entry of another type reads as absent";
  b.setFaces(std::vector<int>{3});
  EXPECT_EQ(b.floatArray("cv248points_1"), nullptr) << "new faces replace the old";
  fx.runtime->reported().removeBundle();
  EXPECT_EQ(fx.ctx.effectManager()->detectionBundle(), nullptr);
}

struct Tick {
  int id;
  double elapsedMs;
  // Lets whole tick lists be compared, order included.
  friend bool operator==(const Tick&, const Tick&) = default;
};

TEST(LegacyTimers, FramesFireEachTimerAtItsPeriod) {
  LegacyFixture fx;
  std::vector<Tick> ticks;
  auto record = [&](int id, double ms) { ticks.push_back({id, ms}); };
  fx.runtime->registerTimer(1, TimerKind::Periodic, 10);
  fx.runtime->registerTimer(2, TimerKind::Periodic, 15);
  fx.runtime->advanceTimers(0.035, record);
  // The 35 ms frame reaches 10, 20 and 30 for timer 1, and 15 and 30 for timer 2. Ticks come in
  // time order across timers, with timer 1 first at the shared 30, and each reports its due time
  // rather than the frame's end.
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 10}, {2, 15}, {1, 20}, {1, 30}, {2, 30}}));
  ticks.clear();
  fx.runtime->registerTimer(1, TimerKind::Periodic, 10);  // again, as every effect event does
  fx.runtime->advanceTimers(0.005, record);
  // 35 + 5 = 40 ms, exactly timer 1's next due time. A restarted schedule would have seen only 5
  // of its 10 ms and fired nothing.
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 40}})) << "registering again keeps the schedule";
}

TEST(LegacyTimers, BadPeriodsAndFramesFireNothing) {
  LegacyFixture fx;
  int ticks = 0;
  auto count = [&](int, double) { ++ticks; };
  for (double period : {0.0, -10.0, kNaN, kInf})
    fx.runtime->registerTimer(1, TimerKind::Periodic, period);
  EXPECT_FALSE(fx.runtime->hasTimer(1));
  fx.runtime->registerTimer(2, TimerKind::Periodic, 10);
  // A valid timer is registered here, so the zero count comes from the frame lengths being
  // refused.
  for (double dt : {0.0, -1.0, kNaN, kInf}) fx.runtime->advanceTimers(dt, count);
  EXPECT_EQ(ticks, 0);
  // A very long frame runs a bounded number of ticks and resumes on schedule afterwards.
  fx.runtime->advanceTimers(1e6, count);
  // A million seconds at a 10 ms period makes 100 million ticks due, so the cap decides the count.
  EXPECT_EQ(ticks, LegacyRuntime::kMaxTicksPerAdvance);
  ticks = 0;
  fx.runtime->advanceTimers(0.01, count);
  // One more period gives a single tick: the ticks beyond the cap were dropped, not saved for
  // later frames.
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace fxkit
