/*
 * Tests how legacy controllers receive calls and how the helpers around them read loosely typed
 * arguments. A probe controller records the handler name and arguments of each call it gets, and a
 * fixture delivers calls to it and logs what reaches the effect manager. The dispatch tests
 * compare the probe's record with what was sent; the argument tests call the helpers directly, and
 * the last test reads the fixture's log to check both the calls and their order.
 */
#include "foundation/legacy_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/legacy_support.h"
#include "support/legacy_fixture.h"

namespace fxkit {
namespace {

using testing::LegacyFixture;

// Overrides every handler it is asked about but declares only some: the engine must call
// only the declared ones.
class Probe : public LegacyController {
 public:
  explicit Probe(HandlerSet declared) : LegacyController(declared) {}
  // The overrides return different results on purpose: true here, false for node updates and
  // kNoResult for drags, so a returned value shows whether the override was entered.
  HandlerResult handleEffectEvent(LegacyContext&, const Value& code) override {
    seen.push_back({"effect", {code}});
    return true;
  }
  HandlerResult handleNodeUpdate(LegacyContext&, const Value& path, const Value& tag,
                                 const Value& p) override {
    seen.push_back({"node", {path, tag, p}});
    return false;
  }
  HandlerResult handleManipulateEvent(LegacyContext&, const Value& code, const Value& x,
                                      const Value& y, const Value& dx, const Value& dy) override {
    seen.push_back({"drag", {code, x, y, dx, dy}});
    return kNoResult;
  }
  HandlerResult handleTimerEvent(LegacyContext&, const Value& id, const Value& ms) override {
    seen.push_back({"timer", {id, ms}});
    return true;
  }
  struct Call {
    std::string handler;
    ValueList args;
  };
  std::vector<Call> seen;
};

TEST(LegacyHandlers, OnlyDeclaredHandlersAreCalled) {
  LegacyFixture fx;
  Probe p(Handler::NodeUpdate | Handler::ManipulateEvent);
  // The override would return true, so kNoResult shows that the undeclared handler was skipped.
  EXPECT_EQ(fx.send(p, Handler::EffectEvent, {0}), kNoResult);
  EXPECT_EQ(fx.send(p, Handler::TimerEvent, {1, 10}), kNoResult);
  EXPECT_EQ(fx.send(p, Handler::NodeUpdate, {"", "tag", 0.5}), false);
  // Missing arguments arrive absent; extra ones are not passed.
  fx.send(p, Handler::ManipulateEvent, {4, 0.2});
  fx.send(p, Handler::NodeUpdate, {"", "tag", 0.5, "extra"});
  // Five sends leave three records: the first node update, the drag and the second node update, in
  // that order.
  ASSERT_EQ(p.seen.size(), 3u);
  EXPECT_EQ(p.seen[0].handler, "node");
  EXPECT_EQ(p.seen[1].args, (ValueList{4, 0.2, Value(), Value(), Value()}));
  EXPECT_EQ(p.seen[2].args.size(), 3u);
}

TEST(LegacyHandlers, HandlerNamesFollowTheMap) {
  EXPECT_EQ(allHandlers().size(), 10u);
  EXPECT_EQ(handlerName(Handler::EffectEvent), "handleEffectEvent");
  EXPECT_EQ(handlerName(Handler::ManipulateEvent), "handleManipulateEvent");
  EXPECT_EQ(handlerName(Handler::DeviceOrientedChangedEvent), "handleDeviceOrientedChangedEvent");
}

TEST(LegacyHandlers, TimersReachTheTimerHandlerWithTheirIds) {
  LegacyFixture fx;
  Probe p(Handler::TimerEvent);
  fx.ctx.registerTimer(3214349, TimerKind::Periodic, 10);
  // A 10 ms period over 0.02 s fires twice, and the second call carries 20 as its time.
  fireTimers(p, fx.ctx, 0.02);
  ASSERT_EQ(p.seen.size(), 2u);
  EXPECT_EQ(p.seen[1].args, (ValueList{3214349, 20}));
  EXPECT_TRUE(timerIdIs(p.seen[0].args[0], 3214349));
  // An id one digit off does not match, and neither does the right number held as text.
  EXPECT_FALSE(timerIdIs(Value(3214341), 3214349));
  EXPECT_FALSE(timerIdIs(Value("3214349"), 3214349));
}

TEST(LegacyHandlers, ContextWithoutRuntimeHasNothing) {
  Scene scene;
  LegacyContext ctx(scene);
  EXPECT_EQ(ctx.feature("x"), nullptr);
  EXPECT_EQ(ctx.effectManager(), nullptr);
  ctx.registerTimer(1, TimerKind::Periodic, 10);  // nowhere to go, and no crash
}

TEST(LegacyArguments, NodeUpdateNeedsATextTagAndAFiniteValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(nodeUpdateArgs("R", 0.5));
  EXPECT_FALSE(nodeUpdateArgs(3, 0.5));
  // Text that looks like a number is still refused: the value is not converted.
  EXPECT_FALSE(nodeUpdateArgs("R", "0.5"));
  EXPECT_FALSE(nodeUpdateArgs("R", nan));
  EXPECT_FALSE(nodeUpdateArgs("R", Value()));
}

TEST(LegacyArguments, SelectionsTakeTheFloorWithinIntRange) {
  struct Case {
    double in;
    int out;
  };
  // Floor differs from truncation below zero, so -0.5 gives -1. Values such as 1e20 must be
  // limited before the cast, because converting an out-of-range double to int is undefined
  // behaviour.
  for (Case c :
       {Case{2.7, 2}, Case{3.9, 3}, Case{-0.5, -1}, Case{-1, -1},
        Case{1e20, std::numeric_limits<int>::max()}, Case{-1e20, std::numeric_limits<int>::min()}})
    EXPECT_EQ(floorToInt(c.in), c.out) << c.in;
}

TEST(LegacyArguments, FaceAndGenderInfoSkipUnreadableEntries) {
  const Value info = ValueList{7, 2.5, "x", 9};
  // The count includes unreadable entries, so a loop up to it must still check each id: 2.5 is not
  // whole and "x" is text, yet index 3 keeps its place and gives 9.
  EXPECT_EQ(faceInfoCount(info), 4);
  EXPECT_EQ(faceInfoId(info, 0), 7);
  EXPECT_FALSE(faceInfoId(info, 1));
  EXPECT_FALSE(faceInfoId(info, 2));
  EXPECT_EQ(faceInfoId(info, 3), 9);
  EXPECT_FALSE(faceInfoId(info, 4));
  EXPECT_FALSE(faceInfoId(info, -1));
  EXPECT_FALSE(faceInfoCount(Value(3)));
  const Value gender = ValueList{0.9, "male"};
  EXPECT_EQ(maleProbability(gender, 0), 0.9);
  EXPECT_FALSE(maleProbability(gender, 1));
  EXPECT_FALSE(maleProbability(gender, 2));
}

TEST(LegacyArguments, BundleFacesEndAtTheFirstGapOrTheLimit) {
  DetectionBundle b;
  b.setFaces(std::vector<int>{5, 6, 7, 8});
  // Missing points at index 2 end the list, although face 3 is still there. A missing id at index
  // 1 only leaves an empty slot, so the result is 5 and nullopt.
  b.erase("cv248points_2");
  b.erase("cv248id_1");
  EXPECT_EQ(bundleFaceIds(b, 11), (std::vector<std::optional<int>>{5, std::nullopt}));
  // Setting the faces again restores the erased entries, so now the limit of 3 cuts the four
  // faces.
  b.setFaces(std::vector<int>{5, 6, 7, 8});
  EXPECT_EQ(bundleFaceIds(b, 3).size(), 3u);
}

// The enabling pattern, for every form of the effect manager and both kinds of value.
TEST(LegacyEnabling, StatusAlwaysAndBindingOnlyWithTheFullManager) {
  using Form = LegacyRuntime::ManagerForm;
  struct Case {
    Form form;
    double value;
    bool on;
    const char* bound;  // null: nothing bound
  };
  // Zero switches off and any other value tried, even -0.1, switches on. Switching off with the
  // full manager still makes a binding call, with an empty requirement.
  for (Case c : {Case{Form::Full, 0.0, false, ""}, Case{Form::Full, 0.3, true, "req"},
                 Case{Form::Full, -0.1, true, "req"}, Case{Form::Basic, 0.3, true, nullptr},
                 Case{Form::None, 0.0, false, nullptr}}) {
    LegacyFixture fx(c.form);
    Feature* f = fx.declare(FeatureKind::Reshape, "v6", "req");
    enableWithAlgorithms(fx.ctx, *f, c.value);
    EXPECT_EQ(f->status(feature_status::Enabled), c.on) << c.value;
    const auto binds = fx.calls("bindAlgorithm");
    if (!c.bound) {
      EXPECT_TRUE(binds.empty());
      continue;
    }
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(LegacyFixture::text(binds[0], "path"), "fx/v6");
    EXPECT_EQ(LegacyFixture::text(binds[0], "requirement"), c.bound);
    EXPECT_EQ(fx.calls()[0]["call"], Value("setStatus"))
        << "status first, then the binding";
  }
}

}  // namespace
}  // namespace fxkit
