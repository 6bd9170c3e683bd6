/*
 * Checks how controllers are created, started, called and stopped, and how seeks spread between
 * them. Recorder notes its lifecycle calls in the list gCalls points at, so those tests compare
 * one list of strings against the expected order. Test classes are registered through ClassEntry
 * objects, placed on entities by addHost and run by an EffectInstance, which has to be started
 * before events and frames reach them. The broadcaster tests use BroadcastScene and read the times
 * that Recorder stored in seeks. The last test checks, largely at compile time, which hooks a
 * class is found to define.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "foundation/module.h"
#include "foundation/seek_mode.h"
#include "host/effect_instance.h"

namespace fxkit {
namespace {

// Where the test controllers note their calls; null turns noting off. A test points it at a local
// vector and has to reset it before that vector goes away.
std::vector<std::string>* gCalls = nullptr;

// Records every hook call; "gain" is a stored-property field.
class Recorder : public Controller {
 public:
  // The set is worked out from the functions the class overrides, so a new override here needs no
  // separate entry in a list.
  Recorder() : Controller(hooksOf<Recorder>()) {}
  double gain = 1.0;
  std::string name = "unset";
  std::vector<double> seeks;

  void constructor(const ValueList&) override { name = "scriptComp"; }
  void onComponentAdded(HostComponent&, Component& c) override {
    note("added " + std::string(componentKindName(c.kind())) + " gain=" + std::to_string(gain));
  }
  void onStart(HostComponent&) override { note("start gain=" + std::to_string(gain)); }
  void onUpdate(HostComponent&, double dt) override { note("update " + std::to_string(dt)); }
  void onEvent(HostComponent&, const Event& e) override { note("event " + std::string(e.key())); }
  void seekToTime(HostComponent&, double t) override { seeks.push_back(t); }
  void onDestroy(HostComponent&) override { note("destroy"); }
  // Makes gain and name reachable by name, for stored properties and for getField and setField;
  // seeks stays out and is read directly.
  void bindFields(FieldBinder& b) override {
    b("gain", gain);
    b("name", name);
  }
  static const ClassInfo& classInfo() {
    static const ClassInfo info{"Recorder", {}, {}};
    return info;
  }

 private:
  void note(const std::string& s) {
    if (gCalls) gCalls->push_back(s);
  }
};

// Defines no seekToTime: a broadcaster must skip it.
class NoSeek : public Controller {
 public:
  NoSeek() : Controller(hooksOf<NoSeek>()) {}
  static const ClassInfo& classInfo() {
    static const ClassInfo info{"NoSeek", {}, {}};
    return info;
  }
};

class TestBroadcaster : public SeekBroadcaster {
 public:
  TestBroadcaster() : SeekBroadcaster("sharp") {}
};

// addController receives the address of an entry, so these live for the whole program rather than
// inside a test.
const ClassEntry kRecorder = classEntry<Recorder>([] { return std::make_unique<Recorder>(); });
const ClassEntry kNoSeek = classEntry<NoSeek>([] { return std::make_unique<NoSeek>(); });
const ClassEntry kBroadcaster =
    classEntry<TestBroadcaster>([] { return std::make_unique<TestBroadcaster>(); });

// Adds a host to the entity and registers it. The returned pointer lets a caller set stored
// properties before the effect starts.
HostComponent* addHost(EffectInstance& fx, Entity* e, const ClassEntry& cls) {
  auto* hc = e->add(std::make_unique<HostComponent>());
  fx.addController(hc, &cls);
  return hc;
}

// Gives null when the controller on that entity is of another type, as the cast is checked at run
// time.
template <class T>
T* instanceOn(EffectInstance& fx, const std::string& entity) {
  return dynamic_cast<T*>(controllerOf(fx.scene().find(entity)));
}

TEST(ControllerModel, LifecycleOrderAndStoredProperties) {
  std::vector<std::string> calls;
  gCalls = &calls;
  {
    // The inner block ends the instance while gCalls still points at the list, so a second destroy
    // from its destructor would show up in the comparison.
    EffectInstance fx;
    Entity* e = fx.scene().createEntity("A");
    e->add(std::make_unique<Transform>());
    addHost(fx, e, kRecorder)->properties().set("gain", 5.0);
    fx.sendEvent(setIntensity("early", 1.0));  // before start: nothing runs
    fx.start();
    fx.sendEvent(setIntensity("k", 1.0));
    fx.frame(0.5);
    fx.destroy();
    fx.frame(0.5);  // after destroy: nothing
  }
  gCalls = nullptr;
  // Gain is still its default 1 when components are announced and 5 at start, so stored properties
  // are applied between the two. The host itself is announced as a component, after the transform.
  const std::vector<std::string> want{"added transform gain=1.000000", "added host gain=1.000000",
                                      "start gain=5.000000", "event k", "update 0.500000", "destroy"};
  EXPECT_EQ(calls, want);
}

TEST(ControllerModel, HooksRunInSceneOrderAndReachAControllerAddedAfterStart) {
  std::vector<std::string> calls;
  gCalls = &calls;
  EffectInstance fx;
  Scene& s = fx.scene();
  Entity* first = s.createEntity("First");
  Entity* below = s.createEntity("Below", first);
  Entity* second = s.createEntity("Second");
  // Registered out of scene order; the two of First keep theirs.
  int gain = 0;
  // Gains number the registrations: Second 1, Below 2, First 3 and 4. Scene order puts First
  // before Below before Second, hence the starts 3, 4, 2, 1.
  for (Entity* e : {second, below, first, first}) addHost(fx, e, kRecorder)->properties().set("gain", ++gain);
  // On an entity of another scene: dropped at start, never run.
  Scene elsewhere;
  addHost(fx, elsewhere.createEntity("Elsewhere"), kRecorder)->properties().set("gain", 99);
  fx.start();
  std::erase_if(calls, [](const std::string& c) { return c.rfind("start", 0) != 0; });
  EXPECT_EQ(calls, (std::vector<std::string>{"start gain=3.000000", "start gain=4.000000",
                                             "start gain=2.000000", "start gain=1.000000"}));
  // Made and registered while the effect runs, with the instance it runs.
  auto* late = addHost(fx, s.createEntity("Late"), kRecorder);
  auto script = std::make_unique<Script>();
  script->instance = newInstance(kRecorder, true);
  late->setScript(std::move(script));
  // The four controllers of this scene and the late one make five; the one in the other scene is
  // not counted.
  EXPECT_EQ(fx.sendEvent(setIntensity("k", 1.0)), 5);
  gCalls = nullptr;
}

// Registers a running controller from inside its first event and sends a second event from
// there: the lists are rebuilt under the outer walk, which goes on from where it was.
class Spawner : public Controller {
 public:
  Spawner() : Controller(hooksOf<Spawner>()) {}
  // The hook is not given the instance, so the test hands it over here and clears it again at the
  // end.
  static EffectInstance* fx;
  void onEvent(HostComponent&, const Event& e) override;
  static const ClassInfo& classInfo() {
    static const ClassInfo info{"Spawner", {}, {}};
    return info;
  }
};
EffectInstance* Spawner::fx = nullptr;
const ClassEntry kSpawner = classEntry<Spawner>([] { return std::make_unique<Spawner>(); });

void Spawner::onEvent(HostComponent&, const Event& e) {
  if (gCalls) gCalls->push_back("spawner " + std::string(e.key()));
  // The inner event comes back to this same controller; without this return it would add another
  // controller and send again without end.
  if (e.key() != "outer") return;
  auto* late = addHost(*fx, fx->scene().createEntity("Late"), kRecorder);
  auto script = std::make_unique<Script>();
  script->instance = newInstance(kRecorder, true);
  late->setScript(std::move(script));
  fx->sendEvent(setIntensity("inner", 1.0));
}

TEST(ControllerModel, AWalkGoesOnWhenAHookRebuildsTheLists) {
  std::vector<std::string> calls;
  gCalls = &calls;
  EffectInstance fx;
  Spawner::fx = &fx;
  Scene& s = fx.scene();
  addHost(fx, s.createEntity("A"), kRecorder);
  addHost(fx, s.createEntity("B"), kSpawner);
  addHost(fx, s.createEntity("C"), kRecorder);
  fx.start();
  calls.clear();
  EXPECT_EQ(fx.sendEvent(setIntensity("outer", 1.0)), 4);
  // A and the spawner get outer, then inner runs its full round over A, the spawner, C and the new
  // Late. After that the outer walk resumes at C and also reaches Late, which was added while it
  // was under way; this makes the returned count 4.
  EXPECT_EQ(calls, (std::vector<std::string>{"event outer", "spawner outer", "event inner",
                                             "spawner inner", "event inner", "event inner",
                                             "event outer", "event outer"}));
  gCalls = nullptr;
  Spawner::fx = nullptr;
}

TEST(ControllerModel, NewRunsTheConstructorOnlyWhenAsked) {
  auto plain = newInstance(kRecorder, false);
  auto built = newInstance(kRecorder, true);
  EXPECT_EQ(plain->getField("name"), Value("unset"));
  EXPECT_EQ(built->getField("name"), Value("scriptComp"));
}

// A concrete controller, and a class derived from it that adds an update hook: the base
// passes its own hooks up, yet the derived class, registered, runs both.
class StartsOnly : public Controller {
 public:
  StartsOnly() : Controller(hooksOf<StartsOnly>()) {}
  void onStart(HostComponent&) override {
    if (gCalls) gCalls->push_back("start");
  }
  static const ClassInfo& classInfo() {
    static const ClassInfo info{"StartsOnly", {}, {}};
    return info;
  }
};

// No constructor here, so the base passes up a set without Update; the class entry has to account
// for the override.
class StartsAndUpdates : public StartsOnly {
 public:
  void onUpdate(HostComponent&, double) override {
    if (gCalls) gCalls->push_back("update");
  }
};

TEST(ControllerModel, AClassDerivedFromAConcreteControllerKeepsTheHooksItOverrides) {
  const ClassEntry base = classEntry<StartsOnly>([] { return std::make_unique<StartsOnly>(); });
  const ClassEntry derived =
      classEntry<StartsAndUpdates>([] { return std::make_unique<StartsAndUpdates>(); });
  EXPECT_FALSE(newInstance(base, false)->defines(Hook::Update));
  auto made = newInstance(derived, false);
  EXPECT_TRUE(made->defines(Hook::Start));
  EXPECT_TRUE(made->defines(Hook::Update));

  std::vector<std::string> calls;
  gCalls = &calls;
  {
    EffectInstance fx;
    addHost(fx, fx.scene().createEntity("A"), derived);
    fx.start();
    fx.frame(0.1);
    fx.destroy();
  }
  gCalls = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update"}));
}

TEST(ControllerModel, FieldTableTypedAccess) {
  Recorder r;
  EXPECT_TRUE(r.hasField("gain"));
  EXPECT_FALSE(r.hasField("nope"));
  EXPECT_TRUE(r.getField("nope").isAbsent());
  EXPECT_FALSE(r.setField("gain", Value("text")));  // wrong type: unchanged
  EXPECT_EQ(r.gain, 1.0);
  EXPECT_TRUE(r.setField("gain", Value(2.5)));
  EXPECT_EQ(r.getField("gain"), Value(2.5));
}

TEST(EventLayouts, ResetCommandNeedsExactlyTwoArgumentsAndOne) {
  struct Case {
    Event e;
    bool reset;
  };
  // Only the arguments decide here: the key reset_params, then the number 1, and nothing after it.
  // The text "1" does not count as a number.
  const Case cases[] = {
      {{event_kind::SetIntensity, {Value("reset_params"), Value(1.0)}}, true},
      {{event_kind::NodeUpdate, {Value("reset_params"), Value(1.0)}}, true},  // kind is the caller's test
      {{event_kind::SetIntensity, {Value("reset_params"), Value(1.0), Value(0.0)}}, false},
      {{event_kind::SetIntensity, {Value("reset_params"), Value(0.0)}}, false},
      {{event_kind::SetIntensity, {Value("reset_params"), Value("1")}}, false},
      {{event_kind::SetIntensity, {Value("reset_params")}}, false},
      {{event_kind::SetIntensity, {Value("reset"), Value(1.0)}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isResetCommand(c.e), c.reset);
}

TEST(EventLayouts, PositionsAndKeys) {
  Event si = setIntensity("k", 0.5);
  EXPECT_TRUE(si.isSetIntensity());
  // A set-intensity event holds its number at position 1 and a node update at position 2; asking
  // elsewhere gives an empty optional.
  EXPECT_EQ(si.number(1), 0.5);
  EXPECT_FALSE(si.number(2).has_value());
  Event nu = nodeUpdate("k", 0.3);
  EXPECT_TRUE(nu.isNodeUpdate());
  EXPECT_FALSE(nu.number(1).has_value());
  EXPECT_EQ(nu.number(2), 0.3);
  // A key that is not text reads as empty, but keyIs still refuses to match it against an empty
  // key.
  Event numberKey{event_kind::SetIntensity, {Value(1.0), Value(1.0)}};
  EXPECT_EQ(numberKey.key(), "");
  EXPECT_FALSE(numberKey.keyIs(""));
}

// Leaves starting to the caller, so a test can add hosts first. The broadcaster precedes A in the
// scene, which fixes the order of the seeks that A receives.
struct BroadcastScene {
  EffectInstance fx;
  BroadcastScene(bool authoring = false) {
    fx.scene().authoring = authoring;
    Entity* sharp = fx.scene().createEntity("sharp");
    sharp->add(std::make_unique<MeshRenderer>());
    addHost(fx, fx.scene().createEntity("SeekModeScript"), kBroadcaster);
    addHost(fx, fx.scene().createEntity("A"), kRecorder);
    addHost(fx, fx.scene().createEntity("B"), kNoSeek);
    fx.scene().createEntity("C");  // no host component
  }
};

TEST(SeekBroadcaster, AppSeeksEveryOtherControllerToZeroEachFrame) {
  BroadcastScene s;
  s.fx.start();
  auto* a = instanceOn<Recorder>(s.fx, "A");
  s.fx.frame(0.1);
  s.fx.frame(0.1);
  EXPECT_EQ(a->seeks, (std::vector<double>{0.0, 0.0}));
}

TEST(SeekBroadcaster, ForwardsHostSeeksAndNeverCallsItself) {
  BroadcastScene s;
  s.fx.start();
  auto* a = instanceOn<Recorder>(s.fx, "A");
  // The host seeks every controller that defines seekToTime: the broadcaster forwards to A
  // (once), then A receives the host's own seek.
  s.fx.seek(1.5);
  EXPECT_EQ(a->seeks, (std::vector<double>{1.5, 1.5}));
}

TEST(SeekBroadcaster, AuthoringWithoutACameraClockSeeksNothing) {
  for (bool withCamera : {false, true}) {
    BroadcastScene s(true);
    // A controller on "Camera_entity" without a curTime field is no clock either.
    if (withCamera) addHost(s.fx, s.fx.scene().createEntity("Camera_entity"), kNoSeek);
    s.fx.start();
    s.fx.frame(0.1);
    EXPECT_TRUE(instanceOn<Recorder>(s.fx, "A")->seeks.empty());
  }
}

TEST(SeekBroadcaster, AuthoringWithACameraClock) {
  BroadcastScene s(true);
  Entity* cam = s.fx.scene().createEntity("Camera_entity");
  static const ClassEntry clockEntry = classEntry<SeekInert>([] { return std::make_unique<SeekInert>(); });
  addHost(s.fx, cam, clockEntry)->properties().set("curTime", 2.5);
  s.fx.start();
  instanceOn<SeekBroadcaster>(s.fx, "SeekModeScript")->startTime = 0.5;
  s.fx.frame(0.1);
  // The clock's 2.5 less the start time 0.5 gives the single seek to 2.0.
  EXPECT_EQ(instanceOn<Recorder>(s.fx, "A")->seeks, (std::vector<double>{2.0}));
}

TEST(SeekBroadcaster, ASecondBroadcasterElsewhereIsCalledWithoutEndlessRecursion) {
  BroadcastScene s;
  // Each broadcaster reaches the other, so a seek has to stop when it comes back to one that is
  // already forwarding.
  addHost(s.fx, s.fx.scene().createEntity("Other"), kBroadcaster);
  s.fx.start();
  auto* a = instanceOn<Recorder>(s.fx, "A");
  s.fx.seek(0.25);
  // Host seek of the first broadcaster: A directly, and A again through "Other"; then A's own
  // host seek; then the host's seek of "Other": A once more.
  EXPECT_EQ(a->seeks.size(), 4u);
  for (double t : a->seeks) EXPECT_EQ(t, 0.25);
}

}  // namespace
}  // namespace fxkit

namespace fxkit {
namespace {

// Hook sets follow from what a class overrides, through bases below Controller too.
struct NoHooks : Controller {
  NoHooks() : Controller(hooksOf<NoHooks>()) {}
};
struct StartsAndSeeks : Controller {
  StartsAndSeeks() : Controller(hooksOf<StartsAndSeeks>()) {}
  void onStart(HostComponent&) override {}
  void seekToTime(HostComponent&, double) override {}
};
// The base's constructor passes up the base's own set, so the test asks hooksOf for this class
// directly.
struct AlsoHandlesEvents : StartsAndSeeks {
  void onEvent(HostComponent&, const Event&) override {}
};

TEST(ControllerModel, HookSetsFollowFromOverrides) {
  static_assert(!hooksOf<NoHooks>().has(Hook::Start));
  // Declared constexpr so that a wrong hook set stops the build instead of failing a test run.
  constexpr HookSet derived = hooksOf<AlsoHandlesEvents>();
  static_assert(derived.has(Hook::Start) && derived.has(Hook::SeekToTime) &&
                derived.has(Hook::Event));
  static_assert(!derived.has(Hook::Update) && !derived.has(Hook::Destroy));
  // Made without a class entry, so defines answers from the set given to the constructor.
  StartsAndSeeks c;
  EXPECT_TRUE(c.defines(Hook::Start));
  EXPECT_FALSE(c.defines(Hook::Event));
}

}  // namespace
}  // namespace fxkit
