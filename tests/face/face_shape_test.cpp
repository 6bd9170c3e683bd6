/*
 * Drives face-shape presets with slider, face-selection and face-list events and checks the
 * intensities written to a reshape feature. Shape builds one preset by member name, declares the
 * feature at the path that member uses, and reads the recorded calls back as key and value pairs.
 * Order matters in these checks: a face-id write comes before the item values meant for that face.
 * Several tests also show that slider values belong to a slot in the face list rather than to a
 * face, so they move to whichever face takes that slot.
 */
#include "face/face_shape.h"

#include <gtest/gtest.h>

#include <map>

#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

constexpr std::string_view kFaceId = "DISTORTION_V3_FACE_ID";
const std::map<int, std::string> kKeys{
    {1, "DISTORTION_V3_QK_FAR_EYE"},        {9, "DISTORTION_V3_QK_MOVE_CHIN"},
    {10, "DISTORTION_V3_QK_ZOOM_FOREHEAD"}, {11, "DISTORTION_V3_QK_ZOOM_FACE"},
    {13, "DISTORTION_V3_QK_SMALL_FACE"},    {20, "DISTORTION_V3_QK_TEMPLE"},
    {22, "DISTORTION_V3_QK_VFACE"},         {23, "DISTORTION_V3_QK_RAISE_EYEBROW"},
    {24, "DISTORTION_V3_QK_MOVE_EYEBROW"}};

// A preset together with the feature it writes to. The member name must be one that
// findShapeMember knows, since the constructor dereferences the result. The feature is declared
// before events are sent, because without it a preset selects and remembers nothing.
struct Shape : LegacyFixture {
  explicit Shape(std::string_view member,
                 LegacyRuntime::ManagerForm form = LegacyRuntime::ManagerForm::Full)
      : LegacyFixture(form), c(*findShapeMember(member)) {
    const ShapeMember& m = *findShapeMember(member);
    feature = declare<ReshapeFeature>(FeatureKind::Reshape, std::string(m.path));
  }
  // The face in slot 0 (id 7) selected, writes forgotten.
  Shape& selected() {
    // The face list has to be in place before slot 0 is chosen. Choosing it can cause writes of
    // its own, and clear drops them so that a test sees only what follows.
    faces({7});
    node(c, "currentIndex", 0);
    clear();
    return *this;
  }
  // Values written to one key, in order.
  std::vector<double> written(std::string_view key) const {
    std::vector<double> out;
    for (const auto& r : calls("setIntensity"))
      if (text(r, "key") == key) out.push_back(number(r, "value"));
    return out;
  }
  // The sequence of (key, value) writes, item keys shortened to their number, the face id as "id".
  std::vector<std::pair<std::string, double>> sequence() const {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& r : calls("setIntensity"))
      out.emplace_back(text(r, "key"), number(r, "value"));
    return out;
  }
  FaceShapePreset c;
  ReshapeFeature* feature;
};

TEST(FaceShape, FaceAndEyeSmallItems) {
  struct Case {
    const char* tag;
    double slider;
    int item;
    double want;
  };
  // For fd_jaw the neutral point is 0.5 and each half has its own end value, 0.12 and -0.18: 0.25
  // lies halfway to the low end and gives 0.06, 0.75 lies halfway to the high end and gives -0.09.
  // For fd_vface the slider is limited, so 7.0 gives the same -1.4 as 1.0.
  for (Case k :
       {Case{"fd_eye_distance", 1.0, 1, 0.18}, Case{"fd_eye_distance", 0.0, 1, -0.18},
        Case{"fd_jaw", 0.25, 9, 0.06}, Case{"fd_jaw", 0.75, 9, -0.09}, Case{"fd_jaw", 0.5, 9, 0},
        Case{"fd_vface", 1.0, 22, -1.4}, Case{"fd_vface", 7.0, 22, -1.4}}) {
    Shape s("face-eye");
    s.selected();
    s.node(s.c, k.tag, k.slider);
    const auto seq = s.sequence();
    ASSERT_EQ(seq.size(), 2u) << k.tag;
    EXPECT_EQ(seq[0], (std::pair<std::string, double>{std::string(kFaceId), 7}));
    EXPECT_EQ(seq[1].first, kKeys.at(k.item));
    EXPECT_NEAR(seq[1].second, k.want, 1e-12) << k.tag << " " << k.slider;
  }
}

TEST(FaceShape, FaceAndEyeBasicFaceIsTwoSided) {
  struct Case {
    double slider;
    std::map<int, double> nonZero;
  };
  // The slider at 0.5 is neutral, and 0.75 gives half of the far end with the sign turned: item 1
  // goes from -0.08 at 0 through 0 to 0.04. Zero values are written too, so all three cases
  // produce the same 22 writes.
  for (const Case& k : {Case{0.0, {{1, -0.08}, {11, 0.2}, {13, 0.01}, {20, 0.2}}}, Case{0.5, {}},
                        Case{0.75, {{1, 0.04}, {11, -0.1}, {13, -0.005}, {20, -0.1}}}}) {
    Shape s("face-eye");
    s.selected();
    s.node(s.c, "fd_face_thin", k.slider);
    const auto seq = s.sequence();
    ASSERT_EQ(seq.size(), 22u) << "the face id, items 1 to 20, then 22";
    EXPECT_EQ(seq[0].first, kFaceId);
    EXPECT_EQ(seq[21].first, kKeys.at(22));
    for (int item = 1; item <= 20; ++item) {
      const double want = k.nonZero.count(item) ? k.nonZero.at(item) : 0.0;
      EXPECT_NEAR(seq[static_cast<std::size_t>(item)].second, want, 1e-12)
          << item << " at " << k.slider;
    }
    EXPECT_EQ(seq[21].second, 0);
  }
}

TEST(FaceShape, ItemValueIsTheSumOfBothParts) {
  Shape s("face-eye");
  s.selected();
  s.node(s.c, "fd_face_thin", 1.0);
  s.node(s.c, "fd_eye_distance", 0.0);
  const auto far = s.written(kKeys.at(1));
  ASSERT_EQ(far.size(), 2u);
  EXPECT_NEAR(far[0], 0.08, 1e-12);
  // The basic slider contributes 0.08 and fd_eye_distance at its low end -0.18, which add up to
  // -0.1; the later slider does not replace the earlier part.
  EXPECT_NEAR(far[1], -0.1, 1e-12);
}

TEST(FaceShape, BrowAndMouthValues) {
  struct Case {
    double slider;
    double want;
  };
  for (Case k : {Case{1.0, 1.0}, Case{0.75, 0.5}, Case{0.5, 0}, Case{0.0, -1.0}}) {
    Shape s("brow-mouth");
    s.selected();
    s.node(s.c, "fd_brow_position", k.slider);
    EXPECT_EQ(s.written(kKeys.at(24)), std::vector<double>{k.want}) << k.slider;
  }
  Shape s("brow-mouth");
  // This member writes initial values to its items on first use. Selecting a face here triggers
  // that, and the clear inside selected() keeps those writes out of the lists below.
  s.selected();
  s.node(s.c, "fd_intensity", 1.0);
  for (auto [item, want] :
       std::map<int, double>{{1, 0.08}, {11, -0.2}, {13, -0.01}, {20, -0.2}, {22, 1}})
    EXPECT_EQ(s.written(kKeys.at(item)), std::vector<double>{want}) << item;
  EXPECT_TRUE(s.written(kKeys.at(23)).empty())
      << "a basic-face update covers items 1 to 20 and 22 only";
}

TEST(FaceShape, TwoSidedItemsAreNotLimitedButStayFinite) {
  Shape s("brow-mouth");
  // Doubling a distance this large would overflow to infinity, and infinity times zero is not a
  // number, so the zero result cannot be left to a plain product.
  s.node(s.c, "Internal_Deform_Chin", -1e308);  // range (0, 0): zero, however far out
  EXPECT_EQ(s.feature->intensity(kKeys.at(9)), 0.0);
  Shape f("face-eye");
  // The distance is (0.5 + 3.0) / 0.5 = 7, and 7 * 0.12 = 0.84 exceeds the 0.2 limit.
  f.node(f.c, "fd_jaw", -3.0);  // 7 times the low end, then limited to the engine's 0.2
  EXPECT_DOUBLE_EQ(*f.feature->intensity(kKeys.at(9)), 0.2);
}

TEST(FaceShape, BrowAndMouthWritesInitialItemsOnceOnly) {
  Shape s("brow-mouth");
  s.node(s.c, "fd_intensity", 0.0);  // before any effect event: initialises first
  const auto seq = s.sequence();
  // Indexes 0 to 19 are items 1 to 20 and indexes 20 to 22 are items 22 to 24, as 21 is skipped.
  // Only item 23 starts at something other than zero. The slider's own writes may follow, hence at
  // least 23.
  ASSERT_GE(seq.size(), 23u);
  for (std::size_t i = 0; i < 23; ++i) {
    const int item = i < 20 ? static_cast<int>(i) + 1 : static_cast<int>(i) + 2;
    EXPECT_EQ(seq[i].second, item == 23 ? -1.0 : 0.0) << item;
  }
  EXPECT_EQ(seq[20].first, kKeys.at(22));
  EXPECT_EQ(seq[21].first, kKeys.at(23));
  s.clear();
  EXPECT_EQ(s.effect(s.c), true);
  EXPECT_TRUE(s.calls().empty()) << "the effect event finds the work done";

  Shape other("face-eye");
  EXPECT_EQ(other.effect(other.c), true);
  EXPECT_TRUE(other.calls().empty()) << "the other members write nothing at initialisation";
}

TEST(FaceShape, WholeFacePresetDrivesV6) {
  Shape s("whole");
  auto* v6 = s.declare<ReshapeFeature>(FeatureKind::Reshape, "v6", "landmarks");
  s.selected();
  // This member has no neutral middle: 0.5 already gives non-zero items, while 0 further down
  // gives zeros.
  s.node(s.c, "original_face", 0.5);
  EXPECT_NEAR(*s.feature->intensity(kKeys.at(1)), 0.051, 1e-12);
  EXPECT_NEAR(*s.feature->intensity(kKeys.at(10)), -0.1, 1e-12);
  EXPECT_NEAR(*s.feature->intensity(kKeys.at(22)), -0.035, 1e-12);
  EXPECT_EQ(v6->intensity("DISTORTION_V6_ALL"), 0.5);
  EXPECT_EQ(v6->status(feature_status::Enabled), true);
  EXPECT_EQ(*s.runtime->effectManager()->asFull()->binding("fx/v6"), "landmarks");
  const auto calls = s.calls();
  EXPECT_EQ(LegacyFixture::text(calls[1], "path"), "v6") << "v6 is written before the items";
  EXPECT_EQ(LegacyFixture::text(calls.back(), "call"), "bindAlgorithm")
      << "and switched after them";

  s.clear();
  s.node(s.c, "original_face", 0.0);
  for (const auto& [key, value] : s.sequence())
    if (key != kFaceId) {
      EXPECT_EQ(value, 0) << key;
    }
  EXPECT_EQ(v6->status(feature_status::Enabled), false);
  EXPECT_EQ(*s.runtime->effectManager()->asFull()->binding("fx/v6"), "");

  s.clear();
  s.node(s.c, "currentIndex", 0);
  EXPECT_TRUE(s.calls("setStatus").empty()) << "only the basic-face tag switches v6";
}

TEST(FaceShape, WholeFaceWithoutV6OrFullManagerSkipsThoseSteps) {
  Shape s("whole", LegacyRuntime::ManagerForm::Basic);
  auto* v6 = s.declare<ReshapeFeature>(FeatureKind::Reshape, "v6");
  s.node(s.c, "original_face", 1.0);
  EXPECT_EQ(v6->status(feature_status::Enabled), true);
  EXPECT_TRUE(s.calls("bindAlgorithm").empty());
  Shape bare("whole");
  bare.node(bare.c, "original_face", 1.0);
  EXPECT_NEAR(*bare.feature->intensity(kKeys.at(11)), -0.2, 1e-12);
  // Items 1 to 20 and item 22; without a selected face there is no face-id write, and without v6
  // nothing is added for it.
  EXPECT_EQ(bare.calls().size(), 21u);
}

TEST(FaceShape, SwappedFacesGetTheirSlotValuesWithTheSelectedFaceLast) {
  Shape s("face-eye");
  s.faces({7, 9});
  s.node(s.c, "currentID", 9);
  s.clear();
  s.node(s.c, "fd_vface", 1.0);
  using W = std::pair<std::string, double>;
  const std::string vface = kKeys.at(22), id = std::string(kFaceId);
  EXPECT_EQ(s.sequence(), (std::vector<W>{{id, 9}, {vface, -1.4}}));
  s.clear();
  // Face 9 was in slot 1, and after the swap that slot holds face 7, which therefore receives the
  // stored -1.4. The first pair is the re-send, the lone id is the selection of slot 1 again, and
  // the last pair is the remembered value. Slot 0, now face 9, remembers nothing and gets no
  // write.
  s.send(s.c, Handler::FaceInfoEvent, {ValueList{9, 7}});
  EXPECT_EQ(s.sequence(),
            (std::vector<W>{{id, 7}, {vface, -1.4}, {id, 7}, {id, 7}, {vface, -1.4}}));
  EXPECT_EQ(s.feature->faceIntensity(7, vface), -1.4);
  EXPECT_EQ(s.feature->faceIntensity(9, vface), -1.4) << "the engine keeps what face 9 was given";
}

TEST(FaceShape, EachFaceInfoEventResendsWhatTheSlotRemembersThen) {
  // The same values given to a fresh preset, then one face-info event: what is expected.
  auto fresh = [](double vface) {
    auto t = std::make_unique<Shape>("face-eye");
    t->selected();
    t->node(t->c, "fd_face_thin", 0.8);
    t->node(t->c, "fd_vface", vface);
    t->clear();
    t->send(t->c, Handler::FaceInfoEvent, {ValueList{7}});
    return t;
  };
  Shape s("face-eye");
  s.selected();
  s.node(s.c, "fd_face_thin", 0.8);
  s.node(s.c, "fd_vface", 1.0);
  auto event = [&] {
    s.clear();
    s.send(s.c, Handler::FaceInfoEvent, {ValueList{7}});
    return s.sequence();
  };
  // The long-lived preset must send the same as one that has seen only a single event, so values
  // prepared for an earlier event may not go out once a slider has moved.
  EXPECT_EQ(event(), fresh(1.0)->sequence());
  EXPECT_EQ(event(), fresh(1.0)->sequence()) << "nothing changed in between";
  s.node(s.c, "fd_vface", 0.0);
  EXPECT_EQ(event(), fresh(0.0)->sequence());
  // After a re-send, a small item's write still adds the basic part.
  event();
  auto t = fresh(0.0);
  s.clear();
  t->clear();
  s.node(s.c, "fd_jaw", 0.9);
  t->node(t->c, "fd_jaw", 0.9);
  EXPECT_EQ(s.sequence(), t->sequence());
  EXPECT_FALSE(s.sequence().empty());
}

TEST(FaceShape, UnknownIdDeselectsAndIsNeverResent) {
  Shape s("face-eye");
  s.faces({7, 9});
  s.node(s.c, "currentID", 5);
  EXPECT_TRUE(s.calls().empty());
  // With no slot selected the value still goes to the feature, without a face id, but is not
  // stored; the next face list therefore has nothing to send.
  s.node(s.c, "fd_vface", 1.0);
  EXPECT_EQ(s.sequence(), (std::vector<std::pair<std::string, double>>{{kKeys.at(22), -1.4}}));
  s.clear();
  s.send(s.c, Handler::FaceInfoEvent, {ValueList{7, 9}});
  EXPECT_TRUE(s.calls().empty());
}

TEST(FaceShape, SelectionByIndexReadsElevenSlotsAndTakesTheFloor) {
  Shape s("face-eye");
  std::vector<int> ids;
  // Twelve ids, 100 to 111, give one more face than the eleven slots, 0 to 10, that can be
  // selected.
  for (int i = 0; i < 12; ++i) ids.push_back(100 + i);
  s.faces(ids);
  s.node(s.c, "currentIndex", 10);
  EXPECT_EQ(s.written(kFaceId), (std::vector<double>{110, 110, 110}))
      << "re-send, selection, remembered value: three face-id writes";
  s.clear();
  s.node(s.c, "currentIndex", 11);
  EXPECT_TRUE(s.calls().empty()) << "slot 11 is beyond the face list";
  s.node(s.c, "currentIndex", 2.7);
  EXPECT_EQ(s.written(kFaceId).front(), 102);
}

TEST(FaceShape, SlotWithoutFaceKeepsItsValueUntilAFaceArrives) {
  Shape s("face-eye");
  s.faces({7});
  s.node(s.c, "currentIndex", 1);  // no face there: stops
  s.node(s.c, "fd_eye_distance", 1.0);
  EXPECT_TRUE(s.written(kFaceId).empty());
  s.runtime->reported().removeBundle();
  s.clear();
  s.send(s.c, Handler::FaceInfoEvent, {ValueList{7}});
  EXPECT_TRUE(s.calls().empty()) << "nothing is remembered for slot 1 while it had no face";

  // Second round: slot 1 has face 8 when the first value is set, so the slot begins to remember.
  // It then keeps collecting while empty, and face 4, arriving in that slot, gets both the 0.18
  // and the 0.06.
  s.faces({7, 8});
  s.node(s.c, "currentIndex", 1);
  s.node(s.c, "fd_eye_distance", 1.0);
  s.runtime->reported().removeBundle();                 // selections now keep the list they have
  s.send(s.c, Handler::FaceInfoEvent, {ValueList{7}});  // slot 1 empty again
  s.node(s.c, "fd_jaw", 0.25);                          // remembered, not sent with an id
  s.clear();
  s.send(s.c, Handler::FaceInfoEvent, {ValueList{7, 4}});
  EXPECT_EQ(s.feature->faceIntensity(4, kKeys.at(1)), 0.18);
  EXPECT_NEAR(*s.feature->faceIntensity(4, kKeys.at(9)), 0.06, 1e-12);
}

TEST(FaceShape, MissingFeatureStopsBeforeAnythingIsSelectedOrRemembered) {
  LegacyFixture fx;
  FaceShapePreset c(*findShapeMember("face-eye"));
  fx.faces({7});
  // These events arrive before the feature exists. Had one been stored, the event after the
  // declaration would send it, so a count of zero shows that they were dropped entirely.
  fx.node(c, "currentIndex", 0);
  fx.node(c, "fd_vface", 1.0);
  fx.send(c, Handler::FaceInfoEvent, {ValueList{7}});
  auto* f = fx.declare<ReshapeFeature>(FeatureKind::Reshape, "fd_v5/");
  fx.send(c, Handler::FaceInfoEvent, {ValueList{7}});
  EXPECT_EQ(f->callCount(), 0u) << "nothing was selected or remembered without the feature";
  fx.node(c, "fd_jaw", 0.25);
  EXPECT_EQ(f->callCount(), 1u) << "no face selected: no face-id write";
}

TEST(FaceShape, ArgumentsOfTheWrongTypeChangeNothing) {
  Shape s("face-eye");
  s.faces({7});
  // In turn: text as an index, a number as a tag, an absent value, text in place of the id list,
  // and events with no arguments.
  s.node(s.c, "currentIndex", "0");
  s.node(s.c, 22, 1.0);
  s.node(s.c, "fd_vface", Value());
  s.send(s.c, Handler::FaceInfoEvent, {Value("7")});
  s.send(s.c, Handler::FaceInfoEvent, {});
  s.send(s.c, Handler::NodeUpdate, {});
  EXPECT_TRUE(s.calls().empty());
  s.node(s.c, "fd_vface", 1.0);
  EXPECT_EQ(s.written(kFaceId).size(), 0u) << "still no face selected";
}

}  // namespace
}  // namespace fxkit
