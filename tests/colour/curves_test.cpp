/*
 * Runs the curves effect and compares the parameter writes it captures with those an event or
 * frame should cause. The sample package is used except in the last test, which builds a scene
 * with one table left out. The controller sends its identity curves on the first hook that reaches
 * it, be it a frame or an event, so tests about later events run one frame and then take the
 * records to drop those writes. Taking also empties the capture, so the next check sees just what
 * was sent since.
 */
#include "colour/curves.h"

#include <limits>

#include "colour_fixture.h"

namespace fxkit::colour_test {
namespace {

// The line y = x as 3m - 2 = 4 points for m = 2 anchors, which is why pointsNums is 2 beside it.
// The comparison is exact, so the inner points must be 0.3 and 0.6, not thirds.
const std::vector<Vec2> kIdentity{{0, 0}, {0.3, 0.3}, {0.6, 0.6}, {1, 1}};

TEST(Curves, StartStepSendsEveryCurveOnTheFirstHook) {
  Effect fx{"curves"};
  // The constructor has already started the effect, so this shows that starting alone writes
  // nothing.
  EXPECT_EQ(fx.take().size(), 0u);
  fx.frame();
  EXPECT_EQ(fx.takeNames(),
            (std::vector<std::string>{"curveLUTY.controlPoints", "curveLUTY.pointsNums", "curveLUTR.controlPoints",
                                      "curveLUTR.pointsNums", "curveLUTG.controlPoints", "curveLUTG.pointsNums",
                                      "curveLUTB.controlPoints", "curveLUTB.pointsNums"}));
  for (const char* t : {"curveLUTY", "curveLUTR", "curveLUTG", "curveLUTB"}) {
    EXPECT_EQ(listParam<Vec2>(fx.material(t), "controlPoints"), kIdentity) << t;
    EXPECT_EQ(fx.material(t).getInt("pointsNums"), 2) << t;
  }
  // Neither a second frame nor a seek may repeat the start step.
  fx.frame();
  fx.fx().seek(1);
  EXPECT_EQ(fx.take().size(), 0u);
}

TEST(Curves, AnEventBeforeTheFirstFrameStartsFirst) {
  Effect fx{"curves"};
  fx.event("yPointsCount", 7);
  std::vector<std::string> names = fx.takeNames();
  // Eight start writes come first, then the one the event causes; the other order would let the
  // identity overwrite the host's count.
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.back(), "curveLUTY.pointsNums");
  EXPECT_EQ(fx.material("curveLUTY").getInt("pointsNums"), 3);
  // A node update is not handled, but it still starts the controller.
  Effect other{"curves"};
  // The count stays at the identity's 2, where the same key and value sent as an intensity event
  // gave 3.
  other.node("yPointsCount", 7);
  EXPECT_EQ(other.take().size(), 8u);
  EXPECT_EQ(other.material("curveLUTY").getInt("pointsNums"), 2);
}

TEST(Curves, PointCountsBecomeAnchorCounts) {
  struct Case {
    Value n;
    // Empty when the count must be refused and nothing written.
    std::optional<int> anchors;
  };
  // Anchors are (n + 2) / 3 rounded down: 7 gives 3, 5 gives 7 / 3 = 2, and 0 gives 0. The value
  // 1e300 is finite and whole but does not fit an int, so it needs a range check before the
  // conversion.
  for (const Case& c : {Case{4.0, 2}, Case{7.0, 3}, Case{10.0, 4}, Case{1.0, 1}, Case{0.0, 0},
                        Case{5.0, 2},  // not 3m - 2: the whole anchors it holds
                        Case{-3.0, std::nullopt}, Case{2.5, std::nullopt}, Case{"7", std::nullopt},
                        Case{std::numeric_limits<double>::infinity(), std::nullopt}, Case{1e300, std::nullopt}}) {
    Effect fx{"curves"};
    fx.frame();
    fx.take();
    fx.event("bPointsCount", c.n);
    std::vector<std::string> names = fx.takeNames();
    if (c.anchors) {
      EXPECT_EQ(names, std::vector<std::string>{"curveLUTB.pointsNums"});
      EXPECT_EQ(fx.material("curveLUTB").getInt("pointsNums"), *c.anchors);
    } else {
      EXPECT_TRUE(names.empty()) << valueToJson(c.n).dump();
    }
  }
}

TEST(Curves, PointListsReplaceTheCurveWhole) {
  struct Case {
    const char* key;
    const char* table;
    ValueList flat;
    std::vector<Vec2> points;
  };
  // Numbers are read in pairs: seven make three points and the odd 0.3 is dropped, while a lone
  // 0.2 makes none. An empty list is a valid curve and is still written. The anchor count is not
  // touched; it has its own event.
  for (const Case& c : {
           Case{"rPoints", "curveLUTR", {0.0, 0.0, 0.5, 0.6, 1.0, 1.0, 0.3}, {{0, 0}, {0.5, 0.6}, {1, 1}}},
           Case{"gPoints", "curveLUTG", {}, {}},
           Case{"yPoints", "curveLUTY", {0.2}, {}},
       }) {
    Effect fx{"curves"};
    fx.frame();
    fx.take();
    fx.event(c.key, c.flat);
    EXPECT_EQ(fx.takeNames(), std::vector<std::string>{std::string(c.table) + ".controlPoints"}) << c.key;
    const ParamSlot* s = fx.material(c.table).find("controlPoints");
    // listParam also returns an empty list for a value of another kind, so the type is checked
    // separately for the cases that expect no points.
    EXPECT_EQ(s->type(), ParamType::Vec2List);
    EXPECT_EQ(listParam<Vec2>(fx.material(c.table), "controlPoints"), c.points) << c.key;
  }
}

TEST(Curves, UnusableValuesAndOtherKeysSendNothing) {
  Effect fx{"curves"};
  fx.frame();
  fx.take();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Sent as raw arguments because one case has a key and no value. Keys are case-sensitive, and
  // one bad element refuses the whole list.
  for (const ValueList& args : {ValueList{"rPoints", 0.5}, ValueList{"rPoints", ValueList{0.0, "1"}},
                                ValueList{"rPoints", ValueList{0.0, nan}}, ValueList{"rPoints"},
                                ValueList{"intensityR", "0.4"}, ValueList{"intensityR", nan},
                                ValueList{"RPoints", ValueList{0.0, 0.0}}, ValueList{"intensity", 0.4}})
    fx.send(event_kind::SetIntensity, args);
  EXPECT_EQ(fx.take().size(), 0u);
  EXPECT_EQ(listParam<Vec2>(fx.material("curveLUTR"), "controlPoints"), kIdentity);
}

TEST(Curves, StrengthsGoToTheMainMaterialUnchanged) {
  Effect fx{"curves"};
  fx.frame();
  fx.take();
  fx.event("intensityB", 0.4);
  // A negative strength passes through, so no clamping may be added on the way.
  fx.event("intensityY", -3);
  EXPECT_EQ(fx.takeNames(), (std::vector<std::string>{"curves.intensityB", "curves.intensityY"}));
  EXPECT_EQ(fx.material("curves").getFloat("intensityB"), 0.4);
  EXPECT_EQ(fx.material("curves").getFloat("intensityY"), -3);
}

TEST(Curves, AMissingCurveTableIgnoresEveryEvent) {
  Effect fx;
  Material& main = fx.controllerEntity("Curves", "colour/curves");
  // curveLUTG is the one left out.
  for (const char* t : {"curveLUTY", "curveLUTR", "curveLUTB"}) fx.meshEntity(t);
  fx.start();
  fx.frame();
  EXPECT_EQ(fx.take().size(), 6u);  // the tables that exist still get the identity
  // Both targets exist here, the main material and the Y table, yet one absent table is enough to
  // stop the handling of their events.
  fx.event("intensityY", 0.5);
  fx.event("yPoints", ValueList{0.0, 0.0});
  EXPECT_EQ(fx.take().size(), 0u);
  EXPECT_FALSE(main.getFloat("intensityY"));
}

}  // namespace
}  // namespace fxkit::colour_test
