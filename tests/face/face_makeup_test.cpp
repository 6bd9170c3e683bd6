/*
 * Sends node, gender and effect events straight to one makeup component and checks which keys and
 * values reach the makeup feature. A small fixture pairs the component with a feature declared at
 * the path it looks up, so a test can read either the call log or the state the feature has
 * stored. The log grows from event to event, so counts hold only after a clear or on a fresh
 * fixture. The last tests cover a feature that is absent or of the wrong kind, and arguments of
 * the wrong type.
 */
#include "face/face_makeup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

// The id must name an existing member, because the lookup result is dereferenced at once.
struct Makeup : LegacyFixture {
  explicit Makeup(std::string_view member, bool withFeature = true)
      : c(*findMakeupMember(member)),
        feature(withFeature
                    ? declare<FaceMakeupFeature>(FeatureKind::FaceMakeup, "FaceMakeupV2_byTool")
                    : nullptr) {}
  FaceMakeupIntensity c;
  // Null when built with withFeature set to false. Such a test may look at return values and logs
  // but must not read through this pointer.
  FaceMakeupFeature* feature;
};

// The blusher's overall intensity and its per-face opacity vector are both read under this one
// key.
constexpr std::string_view kBlusherKey = "mask_vomrav2+2995";

// The steps share one component, so each expected vector includes what earlier steps left behind.
// With no face selected the slider is the intensity itself. With slot 2 selected the intensity
// becomes 1.0 and 0.7 goes into slot 2 of the vector. Index -1 returns to all faces, 10 lies past
// the ten slots and writes neither, and 3.9 counts as slot 3.
TEST(Blusher, PerFaceStrengthSequence) {
  Makeup m("blusher");
  struct Step {
    double index;  // NaN: no selection step
    double slider;
    std::optional<double> intensity;  // nothing: not written
    FloatVector opacity;              // empty: not written
  };
  // NaN marks "send no selection", since -1 is a real selection with its own meaning.
  const double none = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Step> steps{
      {none, 0.6, 0.6, {}},
      {2, 0.7, 1.0, {0, 0, 0.7, 0, 0, 0, 0, 0, 0, 0}},
      {4, 0.3, 1.0, {0, 0, 0.7, 0, 0.3, 0, 0, 0, 0, 0}},
      {-1, 0.5, 0.5, {}},
      {10, 0.9, std::nullopt, {}},
      {3.9, 0.2, 1.0, {0, 0, 0.7, 0.2, 0.3, 0, 0, 0, 0, 0}},
  };
  for (const Step& s : steps) {
    // The selection goes out before the log is cleared, so the counts below belong to the slider
    // event alone.
    if (!std::isnan(s.index)) m.node(m.c, "currentIndex", s.index);
    m.clear();
    m.node(m.c, "QKMakeupBlusher", s.slider);
    const auto intensities = m.calls("setIntensity");
    const auto opacities = m.calls("setOpacity");
    // A wrong count must end the test here, because the next check reads the first call.
    ASSERT_EQ(intensities.size(), s.intensity ? 1u : 0u) << s.index;
    if (s.intensity) {
      EXPECT_EQ(LegacyFixture::number(intensities[0], "value"), *s.intensity);
    }
    ASSERT_EQ(opacities.size(), s.opacity.empty() ? 0u : 1u) << s.index;
    if (!s.opacity.empty()) {
      EXPECT_EQ(*m.feature->opacity(kBlusherKey), s.opacity);
    }
    // The colour flag goes out on every update, the blusher slider included.
    EXPECT_EQ(m.calls("setUniform").size(), 1u);
  }
  EXPECT_EQ(*m.feature->opacity(kBlusherKey), (FloatVector{0, 0, 0.7, 0.2, 0.3, 0, 0, 0, 0, 0}))
      << "selecting all faces leaves the per-face opacities in force";
}

// No effect event has arrived when the first slider does, so the component must already have set
// itself up by then. If either later effect event set it up again, the 0.7 in slot 2 would be gone
// from the final vector.
TEST(Blusher, InitialisesOnceWhicheverHandlerComesFirst) {
  Makeup m("blusher");
  m.node(m.c, "currentIndex", 2);
  m.node(m.c, "QKMakeupBlusher", 0.7);
  EXPECT_EQ(m.effect(m.c), true);
  EXPECT_EQ(m.effect(m.c), true);
  m.node(m.c, "currentIndex", 4);
  m.node(m.c, "QKMakeupBlusher", 0.3);
  EXPECT_EQ(*m.feature->opacity(kBlusherKey), (FloatVector{0, 0, 0.7, 0, 0.3, 0, 0, 0, 0, 0}))
      << "a later effect event must not reset the per-face table";
}

// Each member's slider reaches each of its intensity keys, in table order.
TEST(FaceMakeup, EveryMemberWritesItsIntensityKeys) {
  struct Case {
    const char* member;
    const char* tag;
    std::vector<std::string> keys;
  };
  // The blusher is left out because its slider also depends on the selected face; its own tests
  // cover it.
  const std::vector<Case> cases{
      {"eye-line", "QKMakeupEyeLine", {"eye_part_vomra+2990"}},
      {"eye-lying", "QKMakeupEyeMazing", {"eye_part_vomra+2987", "eye_part_vomra+2988"}},
      {"eye-part", "QKMakeupEyePart", {"eye_part_vomra+2991", "eye_part_vomra+2992"}},
      {"eyebrow", "QKMakeupEyeBrow", {"brow_vomra+2996"}},
      {"eyelash", "QKMakeupEyeLash", {"eye_part_vomra+2985"}},
      {"eyelid", "QKMakeupEyeLid", {"eye_part_vomra+2989"}},
      {"lips", "QKMakeupLips", {"lips_keypoint_vomra+2996"}},
      {"pupil", "QKMakeupPupil", {"pupil_vomra+2993"}},
  };
  for (const Case& c : cases) {
    Makeup m(c.member);
    m.node(m.c, c.tag, 0.25);
    const auto calls = m.calls("setIntensity");
    // The loop indexes the expected keys by call number, so the two counts must agree first.
    ASSERT_EQ(calls.size(), c.keys.size()) << c.member;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(LegacyFixture::text(calls[i], "key"), c.keys[i]) << c.member;
      // The pupil slider is scaled by 1.4, so 0.25 arrives as 0.35, while the others pass
      // unchanged. Wrapping "pupil" in std::string makes this a comparison of text rather than of
      // two pointers.
      EXPECT_DOUBLE_EQ(LegacyFixture::number(calls[i], "value"),
                       c.member == std::string("pupil") ? 0.35 : 0.25);
    }
  }
}

TEST(FaceMakeup, PupilIsCappedAtOne) {
  Makeup m("pupil");
  // 0.5 × 1.4 is 0.7, while 0.8 × 1.4 would be 1.12 and is held at 1.0.
  for (auto [slider, want] : {std::pair{0.5, 0.7}, {0.8, 1.0}, {0.0, 0.0}}) {
    m.node(m.c, "QKMakeupPupil", slider);
    EXPECT_DOUBLE_EQ(*m.feature->intensity("pupil_vomra+2993"), want) << slider;
  }
}

TEST(FaceMakeup, ColourTagsReachOnlyMembersWithColour) {
  for (const char* member : {"pupil", "eye-lying", "eye-part", "eyelid"}) {
    Makeup m(member);
    m.node(m.c, "R", 0.5);
    m.node(m.c, "anything", 0.5);
    EXPECT_EQ(m.feature->callCount(), 0u) << member;
  }
  Makeup m("lips");
  // One colour tag makes two writes: the channel value and the inputColor flag. Uniforms are
  // addressed by a name without the plus sign that the intensity keys carry.
  m.node(m.c, "G", 0.3);
  m.node(m.c, "QKMakeupBlusher", 0.5);  // another member's tag: only the colour flag
  EXPECT_EQ(m.feature->uniform("lips_keypoint_vomra2996", "colorG"), 0.3);
  EXPECT_EQ(m.feature->uniform("lips_keypoint_vomra2996", "inputColor"), 1.0);
  // Two calls from "G" and one from the foreign tag.
  EXPECT_EQ(m.calls().size(), 3u);
}

// With male makeup on, an entry above 0.6 lowers that face's opacity: 0.9 and 0.61 give 0.4 on the
// eye keys and 0.1 on the lips, while exactly 0.6 stays at 1. With it off, all five entries are 1.
TEST(FaceMakeup, GenderVectorsWithMaleMakeupOnAndOff) {
  const Value genders = ValueList{0.9, 0.6, 0.39, 0.5, 0.61};
  struct Case {
    const char* member;
    std::vector<std::string> keys;
    FloatVector male;
  };
  // The four eye members write this same list on a gender event, whatever their own intensity keys
  // are.
  const std::vector<std::string> eyeKeys{"eye_part_vomra+2991", "eye_part_vomra+2992",
                                         "jiemao_vomra+2990"};
  const FloatVector eye{0.4, 1, 1, 1, 0.4};
  const std::vector<Case> cases{{"eye-line", eyeKeys, eye},
                                {"eye-lying", eyeKeys, eye},
                                {"eye-part", eyeKeys, eye},
                                {"eyelid", eyeKeys, eye},
                                {"lips", {"lips_keypoint_vomra+2993"}, {0.1, 1, 1, 1, 0.1}}};
  for (const Case& c : cases) {
    for (bool maleMakeup : {true, false}) {
      Makeup m(c.member);
      m.runtime->reported().setMaleMakeup(maleMakeup);
      // Success returns no result here, which is distinct from the false returned when the feature
      // is missing.
      EXPECT_EQ(m.send(m.c, Handler::GenderEvent, {genders}), kNoResult);
      const auto calls = m.calls("setOpacity");
      ASSERT_EQ(calls.size(), c.keys.size()) << c.member;
      for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(LegacyFixture::text(calls[i], "key"), c.keys[i]);
        EXPECT_EQ(*m.feature->opacity(c.keys[i]), maleMakeup ? c.male : FloatVector(5, 1.0))
            << c.member;
      }
    }
  }
}

TEST(FaceMakeup, GenderWithoutManagerCountsMaleMakeupOffAndShortInfoIsFullOpacity) {
  Makeup m("lips");
  // A second, separate runtime without a manager, so the male-makeup switch cannot be read. The
  // 0.9 sent to it would give 0.1 if the switch counted as on.
  LegacyFixture none(LegacyRuntime::ManagerForm::None);
  FaceMakeupIntensity lips(*findMakeupMember("lips"));
  auto* f = none.declare<FaceMakeupFeature>(FeatureKind::FaceMakeup, "FaceMakeupV2_byTool");
  none.send(lips, Handler::GenderEvent, {ValueList{0.9}});
  EXPECT_EQ(*f->opacity("lips_keypoint_vomra+2993"), FloatVector(5, 1.0));

  m.runtime->reported().setMaleMakeup(true);
  // The text in slot 1 and the three slots not supplied all fall back to 1, so the vector still
  // has five entries.
  m.send(m.c, Handler::GenderEvent, {ValueList{0.9, "x"}});
  EXPECT_EQ(*m.feature->opacity("lips_keypoint_vomra+2993"), (FloatVector{0.1, 1, 1, 1, 1}));
}

TEST(FaceMakeup, OnlyGenderMembersHandleGenderAndOnlyTheBlusherEffectEvents) {
  // Walks the whole member table, so a newly added member is held to the same rule.
  for (const MakeupMember& member : makeupMembers()) {
    FaceMakeupIntensity c(member);
    EXPECT_TRUE(c.defines(Handler::NodeUpdate));
    EXPECT_EQ(c.defines(Handler::GenderEvent), !member.genderKeys.empty()) << member.id;
    EXPECT_EQ(c.defines(Handler::EffectEvent), member.id == "blusher") << member.id;
  }
}

// A handler that finds no feature returns false and logs one record, whose style, level and
// wording depend on the member. The pupil case sends "R", a tag the pupil otherwise ignores, which
// shows that the feature is looked up before the tag is considered.
TEST(FaceMakeup, MissingFeatureMessages) {
  struct Case {
    const char* member;
    Handler handler;
    ValueList args;
    LogRecord::Style style;
    int level;
    const char* message;
  };
  const std::vector<Case> cases{
      {"blusher",
       Handler::NodeUpdate,
       {"", "QKMakeupBlusher", 0.5},
       LogRecord::Style::Console,
       0,
       "FaceMakeupV2_byTool is not exist"},
      {"pupil",
       Handler::NodeUpdate,
       {"", "R", 0.5},
       LogRecord::Style::Console,
       0,
       "FaceMakeupV2_byTool is not exist"},
      {"lips",
       Handler::NodeUpdate,
       {"", "QKMakeupLips", 0.5},
       LogRecord::Style::Legacy,
       5,
       "FaceMakeupV2 is not exist"},
      {"eye-line",
       Handler::GenderEvent,
       {ValueList{0.9}},
       LogRecord::Style::Legacy,
       5,
       "FaceMakeupV2 is not exist"},
  };
  for (const Case& c : cases) {
    Makeup m(c.member, false);
    EXPECT_EQ(m.send(m.c, c.handler, c.args), false) << c.member;
    ASSERT_EQ(m.logs.records.size(), 1u);
    EXPECT_EQ(m.logs.records[0].style, c.style);
    EXPECT_EQ(m.logs.records[0].legacyLevel, c.level);
    EXPECT_EQ(m.logs.records[0].message, c.message);
  }
  // A feature of another kind at the path counts as missing.
  Makeup wrong("eyebrow", false);
  wrong.declare(FeatureKind::GeneralEffect, "FaceMakeupV2_byTool");
  EXPECT_EQ(wrong.node(wrong.c, "QKMakeupEyeBrow", 0.5), false);
}

// Each bad argument must stop the handler before any write, including the colour flag that
// accompanies a valid blusher update.
TEST(FaceMakeup, ArgumentsOfTheWrongTypeChangeNothing) {
  Makeup m("blusher");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  m.node(m.c, 7, 0.5);
  m.node(m.c, "currentIndex", "2");
  m.node(m.c, "QKMakeupBlusher", nan);
  m.node(m.c, "R", Value());
  m.send(m.c, Handler::NodeUpdate, {});
  m.send(m.c, Handler::GenderEvent, {});
  Makeup g("eye-line");
  g.send(g.c, Handler::GenderEvent, {Value("0.9")});
  EXPECT_EQ(m.feature->callCount() + g.feature->callCount(), 0u);
  EXPECT_TRUE(m.logs.records.empty());
  // Had the text "2" been taken as an index, this slider would write intensity 1.0 and put 0.4 in
  // a face slot instead.
  m.node(m.c, "QKMakeupBlusher", 0.4);
  EXPECT_EQ(m.feature->intensity(kBlusherKey), 0.4) << "the selection is still all faces";
}

}  // namespace
}  // namespace fxkit
