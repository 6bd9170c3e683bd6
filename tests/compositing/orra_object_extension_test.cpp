/*
 * Builds small node trees with the fixture and checks the record that registration returns for a
 * root. Through that record the tests wire textures, number cameras, set attributes and sizes, and
 * update materials, then read the effect back from the nodes' fields, the cameras, the trace and
 * the log. The tree, cameras included, has to be complete before it is registered. The trace is
 * shared by setup and the step under test, so several tests clear it between the two.
 */
#include "compositing/OrraFamily/orra_object_extension.h"

#include <limits>

#include "orra_fixture.h"
#include "support/trace_fields.h"

namespace fxkit::orra_test {
namespace {

// What each member reads and writes, in member order, as "in>out".
std::vector<std::string> chain(const std::vector<Entity*>& members) {
  // A field that holds no texture shows as "-", so an unwired member is visible in the comparison
  // and does not break it.
  std::vector<std::string> out;
  auto name = [](const Value& v) { return v.asTexture() ? v.asTexture()->name : std::string("-"); };
  for (Entity* m : members) out.push_back(name(Tree::field(m, "InputTex")) + ">" + name(Tree::field(m, "OutputTex")));
  return out;
}

TEST(OrraWiring, AnAutomaticGroupAlternatesItsMembersBetweenTheOutputAndOnePingPongTexture) {
  struct Case {
    int members;
    std::vector<std::string> chain;
  };
  // The last member must write the output, so the alternation is fixed from the end. An odd count
  // starts by writing O and an even one by writing the ping-pong texture. With three members that
  // gives O, ping-pong, O; with four it gives ping-pong, O, ping-pong, O. No member reads the
  // texture it writes.
  const Case cases[] = {
      {1, {"I>O"}},
      {2, {"I>orra_pingpong_Root", "orra_pingpong_Root>O"}},
      {3, {"I>O", "O>orra_pingpong_Root", "orra_pingpong_Root>O"}},
      {4, {"I>orra_pingpong_Root", "orra_pingpong_Root>O", "O>orra_pingpong_Root", "orra_pingpong_Root>O"}},
  };
  for (const Case& c : cases) {
    Tree t;
    // The output must exist as a real texture here, because the ping-pong texture takes its size
    // of 64 × 32 from it.
    t.renderTexture("O", 64, 32);
    Entity* root = t.group("Root", nullptr);
    std::vector<Entity*> members;
    for (int i = 0; i < c.members; ++i) members.push_back(t.pass("P" + std::to_string(i), root));
    OrraObjExtPtr rec = t.reg(root);
    // Drops what setup and registration traced, including the creation of O, so that only textures
    // made by the wiring are counted.
    t.trace.records.clear();
    rec->updateRt(tex("I"), tex("O"));
    EXPECT_EQ(chain(members), c.chain) << c.members << " members";
    std::vector<TraceRecord> made = t.take("renderTexture");
    if (c.members == 1) {
      EXPECT_TRUE(made.empty()) << "one member needs no ping-pong texture";
    } else {
      ASSERT_EQ(made.size(), 1u) << c.members << " members";
      EXPECT_EQ(made[0]["width"], Value(64));  // the output's size
      EXPECT_EQ(made[0]["height"], Value(32));
    }
  }
}

TEST(OrraWiring, AGivenPingPongTextureIsKeptAndNoneIsMade) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* a = t.pass("A", root);
  Entity* b = t.pass("B", root);
  OrraObjExtPtr rec = t.reg(root);
  t.trace.records.clear();
  // I, O and P are only names here; no such textures are created. The wiring sets references, and
  // a given ping-pong name spares it from making one.
  rec->updateRt(tex("I"), tex("O"), tex("P"));
  EXPECT_EQ(chain({a, b}), (std::vector<std::string>{"I>P", "P>O"}));
  EXPECT_TRUE(t.take("renderTexture").empty());
  rec->updateRt(tex("I"), tex("O"));  // the record keeps P
  EXPECT_EQ(chain({a, b}), (std::vector<std::string>{"I>P", "P>O"}));
}

TEST(OrraWiring, NestedAutomaticGroupsFlattenAndASelfWiringGroupIsOneMember) {
  Tree t;
  t.renderTexture("O", 8, 8);
  Entity* root = t.group("Root", nullptr);
  Entity* nested = t.group("Nested", root);
  Entity* n1 = t.pass("N1", nested);
  Entity* n2 = t.pass("N2", nested);
  Entity* custom = t.group("Custom", root, "custom");
  Entity* inside = t.pass("Inside", custom);
  Entity* last = t.pass("Last", root);
  // The wiring sees four members: N1, N2, Custom and Last. That is an even count, so N1 starts by
  // writing the ping-pong texture, and Custom, in third place, reads O and writes the ping-pong
  // texture again.
  t.reg(root)->updateRt(tex("I"), tex("O"));
  const std::string p = "orra_pingpong_Root";
  EXPECT_EQ(chain({n1, n2, custom, last}),
            (std::vector<std::string>{"I>" + p, p + ">O", "O>" + p, p + ">O"}));
  // The self-wiring group hands its own textures on; the nested automatic group's own
  // textures are not touched by its parent's wiring.
  EXPECT_EQ(chain({inside}), (std::vector<std::string>{"O>" + p}));
  EXPECT_TRUE(Tree::field(nested, "InputTex").isAbsent());
  EXPECT_TRUE(Tree::field(nested, "OutputTex").isAbsent());
}

TEST(OrraCameras, EveryCameraGetsItsOwnLayerAndOrderInTreeOrder) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* twoCameras = t.pass("Two", root);
  Entity* c1 = t.camera("C1", twoCameras);
  Entity* c2 = t.camera("C2", twoCameras);
  Entity* c3 = t.camera("Plain", root);  // a plain camera entity of the effect
  Entity* one = t.pass("One", root);
  Entity* c4 = t.camera("C4", one);
  OrraObjExtPtr rec = t.reg(root);
  EXPECT_EQ(rec->getCameraCount(), 4);
  // The arguments are the first layer and the first order. Both rise by one per camera in tree
  // order, whether the camera hangs below a node or directly below the group.
  rec->updateCameraLayerAndOrder(1, 1);
  int i = 1;
  for (Entity* c : {c1, c2, c3, c4}) {
    const Camera* cam = c->get<Camera>();
    EXPECT_EQ(cam->renderOrder, i) << c->name();
    // The mask holds the single bit of the camera's own layer: layer 2 gives 1 << 2 = 4.
    EXPECT_EQ(cam->layerMask, std::uint64_t{1} << i) << c->name();
    // The renderer below a camera has to move to the same layer, or the camera's one-bit mask
    // would no longer see it.
    EXPECT_EQ(c->children()[0]->layer, i) << c->name() << "'s renderer";
    ++i;
  }
  EXPECT_EQ(c3->get<Camera>()->layerMask, 0b1000u);  // layer 3: "1000"
  // Traced as the camera op: entity, renderOrder, layerMask.
  std::vector<TraceRecord> cams = t.take("camera");
  ASSERT_EQ(cams.size(), 4u);
  EXPECT_EQ(cams[1]["entity"], Value("C2"));
  EXPECT_EQ(cams[1]["layerMask"], Value(4));
}

TEST(OrraCameras, ANodeCarryingACameraIsRefusedAndCountedAsAPlainCamera) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* odd = t.pass("Odd", root);
  // Added before registration, since that is when the node is examined and refused.
  odd->add(std::make_unique<Camera>());
  t.camera("Below", odd);
  OrraObjExtPtr rec = t.reg(root);
  EXPECT_TRUE(t.log.contains("Error: root entity has camera attached"));
  EXPECT_EQ(rec->searchSubOrraObjExt("Odd"), nullptr);
  // Two cameras sit in this branch but only one counts: Odd is taken as a plain camera entity, and
  // Below, under it, is not added.
  EXPECT_EQ(rec->getCameraCount(), 1);
  // Registering the node directly is refused too, not just reaching it through its parent.
  EXPECT_EQ(t.ext.registerNode(odd), nullptr);
}

TEST(OrraRecords, SearchFindsItselfDirectChildrenAndDeeperNodes) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* nested = t.group("Nested", root);
  t.pass("Deep", nested);
  Entity* first = t.pass("Twice", root);
  Entity* second = t.pass("Twice", root);
  OrraObjExtPtr rec = t.reg(root);
  EXPECT_EQ(rec->searchSubOrraObjExt("Root"), rec);
  EXPECT_EQ(rec->searchSubOrraObjExt("Nested"), t.ext.getOrraObjExt(nested));
  ASSERT_NE(rec->searchSubOrraObjExt("Deep"), nullptr);
  EXPECT_EQ(rec->searchSubOrraObjExt("Deep")->entity->name(), "Deep");
  EXPECT_EQ(rec->searchSubOrraObjExt("None"), nullptr);
  // A name that recurs: the last child of that name holds the entry; both are registered.
  EXPECT_EQ(rec->searchSubOrraObjExt("Twice"), t.ext.getOrraObjExt(second));
  EXPECT_NE(t.ext.getOrraObjExt(first), nullptr);
  // Root has three direct children but two entries, since both nodes named "Twice" share one key.
  // "Deep" is found by searching through Nested and has no entry here.
  EXPECT_EQ(rec->subOrraObjExt.size(), 2u);

  t.ext.deregister(root);
  EXPECT_EQ(t.ext.getOrraObjExt(root), nullptr);
  EXPECT_EQ(t.ext.getOrraObjExt(nested), nullptr);
  // The test still holds the record, so it outlives its removal. Its entity is cleared, and a
  // holder must check for that before using it.
  EXPECT_EQ(rec->entity, nullptr);
}

TEST(OrraAttributes, ReachOnlyFieldsTheNodeHasAndKeepTheLastGoodValue) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* bare = t.plain("Bare", root);
  Entity* pass = t.pass("Pass", root);
  OrraObjExtPtr rec = t.reg(root);
  // Guards the premise: if this controller ever gained the field, the checks below would no longer
  // show that an unknown attribute is ignored.
  ASSERT_FALSE(controllerOf(bare)->hasField("curTime"));
  rec->setSubEffectAttr("Bare", "curTime", 2.0);
  // Nothing is left among the stored properties either, so an ignored attribute cannot turn up
  // later from there.
  EXPECT_FALSE(bare->get<HostComponent>()->properties().has("curTime"));
  EXPECT_TRUE(rec->getSubEffectAttr("Bare", "curTime").isAbsent());

  rec->setSubEffectAttr("Pass", "curTime", 2.0);
  EXPECT_EQ(Tree::field(pass, "curTime"), Value(2.0));
  // An accepted value goes to two places, the controller's field and the host component's stored
  // properties, and the two must agree.
  EXPECT_EQ(pass->get<HostComponent>()->properties().get("curTime"), Value(2.0));
  // A text, a number that is not finite and a list each fail in turn; the 2.0 set above must
  // survive all three.
  for (const Value& bad : {Value("soon"), Value(std::numeric_limits<double>::quiet_NaN()), Value(ValueList{1, 2})}) {
    rec->setSubEffectAttr("Pass", "curTime", bad);
    EXPECT_EQ(Tree::field(pass, "curTime"), Value(2.0)) << kindName(bad.kind());
  }
  EXPECT_TRUE(t.log.contains("entity \"Pass\": attribute \"curTime\" cannot take a text; it keeps its value"));
  EXPECT_TRUE(t.log.contains("entity \"Pass\": attribute \"curTime\" cannot take a number that is not finite; it keeps its value"));
  // A group that handles attributes itself passes them to every node below it.
  rec->setEffectAttr("intensity", 0.25);
  EXPECT_EQ(Tree::field(pass, "intensity"), Value(0.25));
}

TEST(OrraAttributes, ASizeThatIsNoPairIsRefusedAndTheStoredSizesStay) {
  Tree t;
  OrraObjExtPtr rec = t.reg(t.pass("Pass", nullptr));
  // A Vec2 and a list of two numbers both count as a pair, and the list is read back below as a
  // Vec2.
  ASSERT_TRUE(rec->setInputTexSizes(Vec2{720, 1280}, ValueList{1080, 1920}));
  // The second argument is a good pair each time, so one bad size is enough to refuse the call,
  // and neither stored size may change.
  for (const Value& bad : {Value(720), Value("720x1280"), Value(ValueList{1, 2, 3}), Value()})
    EXPECT_FALSE(rec->setInputTexSizes(bad, Vec2{1, 1}));
  EXPECT_TRUE(t.log.contains("inputSize should be table"));
  auto [out, src] = rec->getOutputTexSizes();
  EXPECT_EQ(out, (Vec2{720, 1280}));
  EXPECT_EQ(src, (Vec2{1080, 1920}));
  EXPECT_FALSE(rec->needChangeOutputTexSize());
}

TEST(OrraMaterials, AHiddenNodeAndEverythingBelowItGetNoUpdate) {
  Tree t;
  Entity* root = t.group("Root", nullptr);
  Entity* shown = t.pass("Shown", root);
  t.camera("ShownCam", shown);
  Entity* hidden = t.group("Hidden", root);
  Entity* below = t.pass("Below", hidden);
  t.camera("BelowCam", below);
  OrraObjExtPtr rec = t.reg(root);
  // Only the group is hidden. Below and its camera keep their own visibility, so their missing
  // updates must come from the hidden parent.
  rec->setVisible("Hidden", false);
  EXPECT_FALSE(hidden->visible());
  t.trace.records.clear();
  rec->updateMaterials(0.1);
  std::vector<std::string> written;
  for (const TraceRecord& r : t.take("material")) written.push_back(test::textField(r, "entity"));
  // The one visible renderer appears twice because the update writes two values to its material.
  // BelowCam_quad would be listed too if the walk entered the hidden group.
  EXPECT_EQ(written, (std::vector<std::string>{"ShownCam_quad", "ShownCam_quad"}));
}

}  // namespace
}  // namespace fxkit::orra_test
