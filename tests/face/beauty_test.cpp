/*
 * Drives two face controllers with effect, node and timer events on a legacy runtime fixture and
 * checks the calls that get recorded. The skin smoother only stores its sliders on node events;
 * once a first effect event has started its timer, each tick writes two uniforms. The face thinner
 * answers a node event at once, storing the value and rewriting all eleven driven intensities.
 * Both fixtures declare the feature up front, because the controllers look it up when events
 * arrive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "face/face_thinning.h"
#include "face/skin_smoothing.h"
#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A skin smoother with the feature it writes to already declared. The test for a feature of the
// wrong kind uses LegacyFixture directly instead.
struct Smooth : LegacyFixture {
  explicit Smooth(LegacyRuntime::ManagerForm form = LegacyRuntime::ManagerForm::Full)
      : LegacyFixture(form) {
    feature = declare<GeneralEffectFeature>(FeatureKind::GeneralEffect,
                                            std::string(SkinSmoothing::kFeaturePath));
  }
  // One 10 ms tick; returns the (sharpen, blurAlpha) it wrote, in that order.
  std::vector<std::pair<std::string, double>> tick() {
    // Forgets earlier calls, so the result holds the writes of this tick alone.
    clear();
    fireTimers(c, ctx, 0.01);
    std::vector<std::pair<std::string, double>> out;
    for (const auto& r : calls("setUniform")) {
      EXPECT_EQ(text(r, "pass"), "sharp");
      EXPECT_EQ(number(r, "uniformType"), 1);
      out.emplace_back(text(r, "name"), number(r, "value"));
    }
    return out;
  }
  using Writes = std::vector<std::pair<std::string, double>>;
  // The expected result of one tick. Comparing the vectors checks the order of the two writes as
  // well as their exact values.
  static Writes both(double sharpen, double blurAlpha) {
    return {{"sharpen", sharpen}, {"blurAlpha", blurAlpha}};
  }
  SkinSmoothing c;
  GeneralEffectFeature* feature;
};

TEST(SkinSmoothing, TicksOnlyAfterTheFirstEffectEventWithTheDefaults) {
  Smooth s;
  EXPECT_TRUE(s.tick().empty());  // no timer yet
  EXPECT_EQ(s.effect(s.c), true);
  EXPECT_TRUE(s.runtime->hasTimer(SkinSmoothing::kTimerId));
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0.7));
  // A frame of 35 ms ticks three times.
  s.clear();
  fireTimers(s.c, s.ctx, 0.035);
  // Three whole 10 ms steps fit into 35 ms and each writes two uniforms: 3 · 2 = 6.
  EXPECT_EQ(s.calls("setUniform").size(), 6u);
}

TEST(SkinSmoothing, SlidersTakeEffectAtTheNextTickThroughTheBlendCurve) {
  struct Case {
    double smooth, blend;
  };
  // The expected points lie on two straight lines that meet at (0.6, 0.7): 0.3 gives 0.3 · 0.7 /
  // 0.6 = 0.35, and 0.8 gives 0.7 + 0.2 · 0.75 = 0.85. The sharp slider passes through unchanged.
  for (Case k : {Case{0.3, 0.35}, Case{0.8, 0.85}, Case{0, 0}, Case{0.6, 0.7}, Case{1, 1}}) {
    Smooth s;
    s.effect(s.c);
    s.clear();
    s.node(s.c, "smooth", k.smooth);
    s.node(s.c, "sharp", 0.4);
    EXPECT_TRUE(s.calls().empty()) << "node updates only store";
    const auto w = s.tick();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[0].second, 0.4);
    EXPECT_NEAR(w[1].second, k.blend, 1e-12) << k.smooth;
  }
}

// The blend drops to 0 only when the camera is at the rear and no face is counted; sharpen keeps
// its 0.05 throughout. The stored slider survives the switch, so the blend is back at 0.7 as soon
// as either condition ends.
TEST(SkinSmoothing, RearCameraWithoutAFaceSwitchesTheBlendOff) {
  Smooth s;
  s.effect(s.c);
  s.runtime->reported().setCameraPosition(camera_position::Rear);
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0));
  s.faces({7});
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0.7));
  s.runtime->reported().removeBundle();  // no bundle: no faces counted
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0));
  // The bundle is still gone here, so the front camera alone brings the blend back.
  s.runtime->reported().setCameraPosition(camera_position::Front);
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0.7));
}

TEST(SkinSmoothing, WithoutTheFeatureOrAnotherTimerNothingIsWritten) {
  {
    LegacyFixture f;
    f.declare(FeatureKind::Reshape, std::string(SkinSmoothing::kFeaturePath));  // wrong kind
    SkinSmoothing c;
    f.effect(c);
    EXPECT_EQ(f.logs.records.size(), 1u);
    fireTimers(c, f.ctx, 0.05);
    f.effect(c);  // not fetched again
    fireTimers(c, f.ctx, 0.05);
    EXPECT_TRUE(f.calls().empty());
  }
  Smooth s;
  s.effect(s.c);
  s.clear();
  // A timer event with another id must not count as a tick. The NaN and the number given as a
  // string are not stored either, which the default blend of 0.7 at the next real tick shows.
  s.send(s.c, Handler::TimerEvent, {Value(3214341), Value(10)});
  s.node(s.c, "smooth", kNaN);
  s.node(s.c, "smooth", "0.2");
  EXPECT_TRUE(s.calls().empty());
  EXPECT_EQ(s.tick(), Smooth::both(0.05, 0.7));
}

// A face thinner with its feature declared; "face248" is the name that the tests expect to find
// bound once the feature is enabled.
struct Thin : LegacyFixture {
  explicit Thin(LegacyRuntime::ManagerForm form = LegacyRuntime::ManagerForm::Full)
      : LegacyFixture(form) {
    feature = declare(FeatureKind::Reshape, std::string(FaceThinning::kFeaturePath), "face248");
  }
  std::vector<std::pair<std::string, double>> intensities() const {
    std::vector<std::pair<std::string, double>> out;
    // Cuts the common prefix off by its length, so that the expected tables can use the short item
    // names.
    for (const auto& r : calls("setIntensity"))
      out.emplace_back(text(r, "key").substr(std::string("DISTORTION_VOMRA_").size()),
                       number(r, "value"));
    return out;
  }
  FaceThinning c;
  Feature* feature;
};

void expectWrites(const std::vector<std::pair<std::string, double>>& got,
                  const std::vector<std::pair<std::string, double>>& want) {
  // The loop indexes both lists by the length of the first, so unequal sizes must stop here. The
  // assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << want[i].first;
  }
}

TEST(FaceThinning, WholeFaceThenNoseRewriteEveryDrivenItemInOrder) {
  Thin t;
  EXPECT_EQ(t.node(t.c, "Face_ALL", 0.5), true);
  expectWrites(t.intensities(), {{"ALL", 1},
                                 {"FAR_EYE", 0.01},
                                 {"ZOOM_NOSE", -0.017},
                                 {"MOVE_NOSE", -0.008},
                                 {"MOVE_MOUTH", -0.011},
                                 {"ZOOM_MOUTH", -0.06},
                                 {"ZOOM_FACE", -0.1},
                                 {"CUT_FACE", -0.08},
                                 {"SMALL_FACE", -0.015},
                                 {"POINTY_CHIN", -0.1},
                                 {"ZOOM_EYE", 0}});
  EXPECT_EQ(t.feature->status(feature_status::Enabled), true);
  auto* full = t.runtime->effectManager()->asFull();
  EXPECT_EQ(*full->binding("fx/distortionVomra_test"), "face248");

  t.clear();
  t.node(t.c, "Nose_ALL", 1.0);
  auto after = t.intensities();
  ASSERT_EQ(after.size(), 11u);
  // The contributions of the two sliders add up: -0.017 from the face at 0.5 and -0.066 from the
  // nose at 1 give -0.083. FAR_EYE does not depend on the nose and stays at 0.01.
  EXPECT_NEAR(after[2].second, -0.083, 1e-12);
  EXPECT_NEAR(after[1].second, 0.01, 1e-12);

  // A tag the controller does not know writes everything again from the stored values.
  t.clear();
  t.node(t.c, "Eyebrow_ALL", 0.9);
  auto again = t.intensities();
  expectWrites(again, after);

  // Reads the feature's current intensity instead of the recorded calls, so the calls need no
  // clearing first.
  t.node(t.c, "Eye_ALL", 0.5);
  EXPECT_NEAR(*t.feature->intensity("DISTORTION_VOMRA_ZOOM_EYE"), 0.1, 1e-12);
}

// The nose slider alone still writes its intensities, but the feature stays disabled while the
// whole-face value is 0.
TEST(FaceThinning, OnlyTheWholeFaceValueSwitchesTheFeature) {
  Thin t;
  t.node(t.c, "Nose_ALL", 1.0);
  EXPECT_EQ(t.feature->status(feature_status::Enabled), false);
  EXPECT_EQ(*t.runtime->effectManager()->asFull()->binding("fx/distortionVomra_test"), "");
  EXPECT_NEAR(*t.feature->intensity("DISTORTION_VOMRA_ZOOM_NOSE"), -0.066, 1e-12);

  // With the basic form of the manager the feature is enabled all the same, but no algorithm is
  // bound.
  Thin basic(LegacyRuntime::ManagerForm::Basic);
  basic.node(basic.c, "Face_ALL", 0.3);
  EXPECT_EQ(basic.feature->status(feature_status::Enabled), true);
  EXPECT_TRUE(basic.calls("bindAlgorithm").empty());
}

// With no feature to write to, the event is refused with one warning and its value is not kept.
// The lookup is repeated on later events, so a feature declared afterwards is found.
TEST(FaceThinning, AMissingFeatureStoresNothing) {
  LegacyFixture f;
  FaceThinning c;
  EXPECT_EQ(f.node(c, "Face_ALL", 0.5), false);
  ASSERT_EQ(f.logs.records.size(), 1u);
  EXPECT_EQ(f.logs.records[0].legacyLevel, legacy_level::Warning);
  EXPECT_NE(f.logs.records[0].message.find("distortionVomra_test"), std::string::npos);
  Feature* feature = f.declare(FeatureKind::Reshape, "distortionVomra_test");
  f.node(c, "Face_ALL", kNaN);  // not a usable value: nothing at all
  EXPECT_TRUE(f.calls().empty());
  // Any usable value triggers a full rewrite, which exposes what is stored: had the refused 0.5
  // been kept, FAR_EYE would now read 0.01.
  f.node(c, "Nose_ALL", 0);
  EXPECT_EQ(*feature->intensity("DISTORTION_VOMRA_FAR_EYE"), 0);  // 0.5 was never stored
}

}  // namespace
}  // namespace fxkit
