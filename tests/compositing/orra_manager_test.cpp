/*
 * Loads a sample tree package and checks what the manager passes from host events and frames to
 * the root and the nodes below it. Starting the effect already registers and numbers the tree, so
 * the first test reads results without sending anything. Later tests send values, masks or time
 * and read the nodes' fields, the trace or the log. Two tests disturb the root itself and check
 * that the manager then refuses work.
 */
#include "compositing/OrraFamily/orra_manager_lite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/event.h"
#include "support/effect_fixture.h"
#include "support/trace_fields.h"

namespace fxkit {
namespace {

struct OrraTree : test::Effect {
  OrraTree() : test::Effect(test::samplePackage("orra-tree")) {}
  HostComponent& managerHost() { return *scene().find("OrraManager")->get<HostComponent>(); }
  OrraManagerLite& manager() { return *dynamic_cast<OrraManagerLite*>(managerHost().controller()); }
  Controller& node(const std::string& name) { return *controllerOf(scene().find(name)); }
  // Counts records whose whole message equals the text, so a test can tell one report from a
  // repeated one.
  std::size_t logged(std::string_view message) const {
    std::size_t n = 0;
    for (const LogRecord& r : log.records) n += r.message == message ? 1 : 0;
    return n;
  }
};

Value mask(int w, int h) {
  auto img = std::make_shared<ImageBuffer>();
  img->width = w;
  img->height = h;
  img->channels = 1;
  // The cast comes before the multiplication, so the product is formed as a size and not as an
  // int. A mask of 0 × 0 gets an empty pixel list.
  img->pixels.assign(static_cast<std::size_t>(w) * h, 200);
  return std::shared_ptr<const ImageBuffer>(img);
}

TEST(OrraManager, ReRenderNumbersTheTreeAndReportsItsCameraCount) {
  OrraTree t;
  EXPECT_EQ(t.manager().getCameraCount(t.managerHost()), 6);
  // Still one after the count was asked for above, so asking does not log it again.
  EXPECT_EQ(t.logged("OrraRoot camera_count: 6"), 1u);
  // The highest order equals the camera count of 6, as it does when numbering starts at 1 and
  // leaves no gaps.
  EXPECT_EQ(t.scene().find("Camera_C2")->get<Camera>()->renderOrder, 6);
  EXPECT_EQ(t.node("PassA1").getField("OutputTex"), Value(TextureRef{"orra_pingpong_OrraRoot"}));
  EXPECT_EQ(t.node("PassC").getField("OutputTex"), Value(TextureRef{"orraOut"}));
}

TEST(OrraManager, ListValuesReachTheRootAsVectorsAndColoursByLength) {
  OrraTree t;
  struct Case {
    Value sent, received;
  };
  // Length picks the type: two numbers become a Vec2, three a Vec3, four a Color. Five numbers, or
  // a list with a text in it, arrive as the list they were.
  const Case cases[] = {
      {ValueList{1, 2}, Vec2{1, 2}},
      {ValueList{1, 2, 3}, Vec3{1, 2, 3}},
      {ValueList{0.1, 0.2, 0.3, 0.4}, Color{0.1, 0.2, 0.3, 0.4}},
      {ValueList{1, 2, 3, 4, 5}, ValueList{1, 2, 3, 4, 5}},
      {ValueList{1, "b"}, ValueList{1, "b"}},
  };
  // The root's InputTex field holds any value, so it shows what arrives.
  for (const Case& c : cases) {
    t.fx->sendEvent(setIntensity("InputTex", c.sent));
    EXPECT_EQ(t.node("OrraRoot").getField("InputTex"), c.received) << kindName(c.received.kind());
  }
}

TEST(OrraManager, TheHostsMaskFromAnyEventKindFeedsTheRootsInput) {
  OrraTree t;
  t.fx->sendEvent(Event{event_kind::NodeUpdate, {"segMask", mask(3, 2)}});
  // The root receives a reference to the manager's texture by name, not the image that was sent.
  EXPECT_EQ(t.node("OrraRoot").getField("InputTex"), Value(TextureRef{"myMatting"}));
  int copies = 0;
  for (const TraceRecord& r : t.trace.records)
    if (r.op == "textureCopy") {
      ++copies;
      EXPECT_EQ(r["texture"], Value("myMatting"));
      EXPECT_EQ(r["width"], Value(3));
    }
  EXPECT_EQ(copies, 1);
  // Masks it cannot use change nothing, and say so.
  t.trace.records.clear();
  for (const Value& bad : {Value(5), mask(0, 0), Value("seg.png")})
    t.fx->sendEvent(setIntensity("segMask", bad));
  for (const TraceRecord& r : t.trace.records) EXPECT_NE(r.op, "textureCopy");
  EXPECT_TRUE(t.log.contains("\"segMask\": an image of at least one pixel, not an empty image; the mask is kept"));
}

TEST(OrraManager, WithoutARootEveryEventIsRefusedAndFramesStaySilent) {
  OrraTree t;
  // An absent value takes the root away after the effect has started.
  t.manager().orraEffectRoot = Value();
  EXPECT_EQ(t.manager().getCameraCount(t.managerHost()), 0);
  t.fx->frame(0.1);
  t.fx->frame(0.1);
  EXPECT_TRUE(t.log.records.empty());
  t.fx->sendEvent(setIntensity("intensity", 0.5));
  t.fx->sendEvent(nodeUpdate("intensity", 0.5));
  // One refusal for each of the two events, whatever their kind; the frames before them added
  // none.
  EXPECT_EQ(t.logged("Failed to find orra_obj"), 2u);
  EXPECT_NEAR(t.manager().curTime, 0.2, 1e-12);  // time still counts
}

TEST(OrraManager, TenFramesOfATenthBringCurTimeToOne) {
  OrraTree t;
  for (int i = 0; i < 10; ++i) t.fx->frame(0.1);
  // Ten additions of 0.1 need not give exactly 1 in floating point, hence the tolerance.
  EXPECT_NEAR(*t.node("PassB").getField("curTime").asNumber(), 1.0, 1e-12);
  EXPECT_EQ(t.node("PassB").getField("endTime"), Value(6.0));
}

TEST(OrraManager, ARootCarryingACameraIsNeverRegistered) {
  OrraTree t;
  t.scene().find("OrraRoot")->add(std::make_unique<Camera>());
  // The camera was added after the start, so the tree must be registered again before the refusal
  // can show. The record from the first registration does not survive it.
  t.manager().ReRender(t.managerHost());
  EXPECT_TRUE(t.log.contains("Error: root entity has camera attached"));
  EXPECT_TRUE(t.log.contains("No orra_obj register"));
  EXPECT_EQ(t.manager().root(), nullptr);
}

}  // namespace
}  // namespace fxkit
