/*
 * Sends tracked rectangles to the locked-box effect and checks the frames it draws for them. A
 * trackFrames event carries line settings and a list of entries; after the next frame, entries
 * that are valid and switched on have a frame instance in the working list, and instances no
 * longer needed wait in the idle list for reuse. Further tests cover the layout that follows the
 * photo size, and small packages written to a temporary directory check camera numbering and
 * prefab errors at load.
 */
#include "compositing/locked_box.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/prefab.h"
#include "support/effect_fixture.h"
#include "support/load_error.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// The controller belongs to the effect, so the reference must not outlive fx. The package needs a
// LockedBox entity whose controller is a LockedBoxFrames.
LockedBoxFrames& boxOf(test::Effect& fx) {
  return *dynamic_cast<LockedBoxFrames*>(controllerOf(fx.scene().find("LockedBox")));
}

// Wraps a value as {"value": v}, the shape the event uses for its settings and entry fields.
Value valueMap(Value v) { return Value(ValueMap{{"value", std::move(v)}}); }

// A state of 1 asks for a frame and 0 for none. The rectangle is passed on unchecked, so tests can
// also build bad entries with it.
Value frameEntry(double state, ValueList rect) {
  return Value(ValueMap{{"state", valueMap(state)}, {"rect", valueMap(Value(std::move(rect)))}});
}

// The frames list goes in bare, unlike the two line settings, which are wrapped. The line size
// ends up in u_paint and the colour in u_color.
Value trackFrames(ValueList frames) {
  return Value(ValueMap{{"lineSize", valueMap(Value(ValueList{4.0, 40.0}))},
                        {"lineColor", valueMap(Value(ValueList{0.0, 1.0, 0.0}))},
                        {"frames", Value(std::move(frames))}});
}

// Runs a frame after the event, so callers see the scene once the new list has been applied.
void track(test::Effect& fx, ValueList frames) {
  fx.fx->sendEvent(setIntensity("trackFrames", trackFrames(std::move(frames))));
  fx.fx->frame(0.033);
}

// Keeps the list's order, so comparing names also checks which entry got which instance.
std::vector<std::string> names(const std::vector<LockedBoxFrames::Frame>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(f.entity->name());
  return out;
}

TEST(LockedBoxFrames, NothingIsDrawnWithoutTrackedFrames) {
  test::Effect fx(test::samplePackage("locked-box"), {1000, 2000, false});
  // Drops what the start wrote, leaving just the records of the two frames.
  fx.trace.records.clear();
  fx.fx->frame(0.033);
  fx.fx->frame(0.033);
  EXPECT_TRUE(fx.trace.records.empty());
  EXPECT_TRUE(boxOf(fx).workingFrames().empty());
  // No instance is made ahead of need: the pool starts out empty.
  EXPECT_TRUE(fx.scene().find("frames_camera")->children().empty());
}

TEST(LockedBoxFrames, RectanglesArePlacedInPixelsClampedToThePhoto) {
  struct Case {
    ValueList rect;  // y down
    Vec3 position, scale;
    Vec2 size;
  };
  // A rectangle is left, top, right, bottom, with -1 to 1 spanning the photo. For the second case
  // the centre (-0.5, -0.5) times the half size (500, 1000), with y flipped, gives (-250, 500).
  // The scale is half the rectangle, (250, 500), and u_size is all of it, (500, 1000). The third
  // case is cut to -1..1 before this, so it covers exactly the photo.
  for (const Case& c : {
           Case{{-0.5, -0.5, 0.5, 0.5}, {0, 0, -1}, {250, 500, 1}, {500, 1000}},
           Case{{-1.0, -1.0, 0.0, 0.0}, {-250, 500, -1}, {250, 500, 1}, {500, 1000}},  // top left
           Case{{-3.0, -2.0, 4.0, 1.5}, {0, 0, -1}, {500, 1000, 1}, {1000, 2000}},     // beyond
       }) {
    test::Effect fx(test::samplePackage("locked-box"), {1000, 2000, false});
    track(fx, {frameEntry(1, c.rect)});
    ASSERT_EQ(boxOf(fx).workingFrames().size(), 1u);
    const LockedBoxFrames::Frame& f = boxOf(fx).workingFrames()[0];
    EXPECT_EQ(f.transform->position, c.position) << c.rect[0].asNumber().value();
    EXPECT_EQ(f.transform->scale, c.scale) << c.rect[0].asNumber().value();
    EXPECT_EQ(f.material->getVec2("u_size"), c.size);
    EXPECT_EQ(f.material->getVec2("u_paint"), (Vec2{4, 40}));
    // The event's colour has three components; alpha is filled in as 1.
    EXPECT_EQ(f.material->getVec4("u_color"), (Vec4{0, 1, 0, 1}));
    EXPECT_EQ(f.entity->layer, 1);
  }
}

TEST(LockedBoxFrames, FramesComeFromThePoolAndGoBackToIt) {
  test::Effect fx(test::samplePackage("locked-box"), {1000, 2000, false});
  const ValueList r{-0.5, -0.5, 0.5, 0.5};
  // The middle entry is off and uses up no instance, so the third entry gets frame_1.
  track(fx, {frameEntry(1, r), frameEntry(0, r), frameEntry(1, r)});
  LockedBoxFrames& box = boxOf(fx);
  EXPECT_EQ(names(box.workingFrames()), (std::vector<std::string>{"frame_0", "frame_1"}));
  // Each instance writes its own copy of the prefab's material.
  EXPECT_NE(box.workingFrames()[0].material, box.workingFrames()[1].material);
  EXPECT_EQ(fx.material("frameLine").getVec2("u_size"), (Vec2{100, 100}));  // the prefab's own
  // Kept to prove later that the same entity comes back, not a new one with the same name.
  Entity* second = box.workingFrames()[1].entity;

  // The spare instance is hidden and kept, not destroyed, which is why the pointer is still good
  // below.
  track(fx, {frameEntry(1, r)});
  EXPECT_EQ(names(box.workingFrames()), (std::vector<std::string>{"frame_0"}));
  EXPECT_EQ(names(box.idleFrames()), (std::vector<std::string>{"frame_1"}));
  EXPECT_FALSE(second->visible());

  track(fx, {frameEntry(1, r), frameEntry(1, r)});
  EXPECT_EQ(names(box.workingFrames()), (std::vector<std::string>{"frame_0", "frame_1"}));
  EXPECT_EQ(box.workingFrames()[1].entity, second);
  EXPECT_TRUE(second->visible());
  EXPECT_TRUE(box.idleFrames().empty());
  // Still two children after three events: the pool made no third instance.
  EXPECT_EQ(fx.scene().find("frames_camera")->children().size(), 2u);
}

TEST(LockedBoxFrames, BadTrackFramesValuesChangeNothingOrSkipOnlyTheBadEntries) {
  test::Effect fx(test::samplePackage("locked-box"), {1000, 2000, false});
  const ValueList r{-0.5, -0.5, 0.5, 0.5};
  // Two frames are put up first, so that an event wrongly treated as an empty list would show.
  track(fx, {frameEntry(1, r), frameEntry(1, r)});
  fx.log.records.clear();

  // The value as a whole is unusable, so the event is dropped and the earlier frames stay, with
  // one warning.
  fx.fx->sendEvent(setIntensity("trackFrames", ValueList{1.0, 2.0}));  // not a map
  fx.fx->frame(0.033);
  EXPECT_EQ(boxOf(fx).workingFrames().size(), 2u);
  ASSERT_EQ(fx.log.records.size(), 1u);
  EXPECT_NE(fx.log.records[0].message.find("needs a map"), std::string::npos);

  fx.log.records.clear();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // This value is a map, so it does replace the old frames, even though five of its six entries
  // are skipped. Each bad entry fails for a different reason.
  track(fx, {Value(3.0),                                  // not a map
             frameEntry(1, {0.0, 0.0, 1.0}),              // three numbers
             frameEntry(nan, r),                          // state not finite
             frameEntry(1, {0.0, 0.0, nan, 1.0}),         // rect not finite
             Value(ValueMap{{"rect", valueMap(Value(r))}}),  // no state
             frameEntry(1, {-1.0, -1.0, 0.0, 0.0})});
  ASSERT_EQ(boxOf(fx).workingFrames().size(), 1u);  // the one good entry
  EXPECT_EQ(boxOf(fx).workingFrames()[0].transform->position, (Vec3{-250, 500, -1}));
  ASSERT_EQ(fx.log.records.size(), 1u);  // one warning for the event
  // The single warning has to name every skipped entry by its index in the list, and leave out the
  // good one at index 5.
  for (const char* entry : {"frames[0]", "frames[1]", "frames[2]", "frames[3]", "frames[4]"})
    EXPECT_NE(fx.log.records[0].message.find(entry), std::string::npos) << entry;
  EXPECT_EQ(fx.log.records[0].message.find("frames[5]"), std::string::npos);
}

TEST(LockedBoxFrames, LayoutFollowsThePhotoAndFramesKeepTheirPlaceUntilTheNextEvent) {
  test::Effect fx(test::samplePackage("locked-box"), {1000, 2000, false});
  Camera& cam = *fx.scene().find("frames_camera")->get<Camera>();
  // Half the photo's height, 2000 / 2, so that one scene unit is one pixel. The blur steps are one
  // pixel as a fraction of width or height.
  EXPECT_EQ(cam.orthographicScale, 1000);
  EXPECT_EQ(fx.material("blur1x").getFloat("u_step_x"), 1.0 / 1000);
  EXPECT_EQ(fx.material("blur1y").getFloat("u_step_y"), 1.0 / 2000);
  track(fx, {frameEntry(1, {-0.5, -0.5, 0.5, 0.5})});
  // The camera, blur steps and layer texture must follow the new size on the next frame, without a
  // new event.
  fx.fx->setInputSize(2000, 1000);
  fx.fx->frame(0.033);
  EXPECT_EQ(cam.orthographicScale, 500);
  EXPECT_EQ(fx.material("blur1x").getFloat("u_step_x"), 1.0 / 2000);
  TexturePtr layer = fx.scene().render().renderTextures().find("frameLayer");
  EXPECT_EQ(layer->width(), 2000);
  EXPECT_EQ(layer->height(), 1000);
  // Still the size worked out for 1000 x 2000; placing the same rectangle again for 2000 x 1000
  // would give (500, 250).
  EXPECT_EQ(boxOf(fx).workingFrames()[0].transform->scale, (Vec3{250, 500, 1}));
}

// A small valid prefab: the material its renderer names has to be in its own list.
constexpr const char* kFramePrefab = R"({
  "materials": [{"name": "line", "params": {"u_size": [1, 1]}}],
  "entity": {"name": "frame", "components": [{"type": "meshRenderer", "materials": ["line"]}]}
})";

// A pipeline of [renderer, camera, renderer, camera, renderer with a child].
constexpr const char* kPipeline = R"({
  "modules": {"box.lua": "compositing/locked-box-frames"},
  "entities": [
    {"name": "@Pipeline", "children": [
      {"name": "before"},
      {"name": "cam1", "components": [{"type": "camera"}]},
      {"name": "step1"},
      {"name": "cam2", "components": [{"type": "camera"}]},
      {"name": "step2", "children": [{"name": "below2"}]}
    ]},
    {"name": "LockedBox", "components": [{"type": "host", "module": "box.lua", "class": "SeekModeScript"}]}
  ]})";

TEST(LockedBoxFrames, PipelineCamerasAreNumberedAndEachSeesTheStepsAfterIt) {
  test::TempDir dir;
  dir.write("package.json", kPipeline);
  // Needed although this test never gets a frame instance: a package using this module does not
  // load without the prefab.
  dir.write("prefabs/frame.prefab", kFramePrefab);
  test::Effect fx(dir.path());
  Scene& s = fx.scene();
  // Cameras are numbered from 1 in child order, and each mask is the single bit 1 << number: 0x2
  // for the first, 0x4 for the second.
  EXPECT_EQ(s.find("cam1")->get<Camera>()->renderOrder, 1);
  EXPECT_EQ(s.find("cam1")->get<Camera>()->layerMask, 0x2u);
  EXPECT_EQ(s.find("cam2")->get<Camera>()->renderOrder, 2);
  EXPECT_EQ(s.find("cam2")->get<Camera>()->layerMask, 0x4u);
  // A step takes the number of the last camera before it, and its children take it too, as below2
  // shows. With no camera ahead of it, "before" stays on layer 0.
  for (auto [name, layer] : {std::pair{"before", 0}, {"cam1", 1}, {"step1", 1}, {"cam2", 2}, {"step2", 2}, {"below2", 2}})
    EXPECT_EQ(s.find(name)->layer, layer) << name;
  // No frames camera: tracked frames have nowhere to go, and nothing breaks.
  track(fx, {frameEntry(1, {-0.5, -0.5, 0.5, 0.5})});
  EXPECT_TRUE(boxOf(fx).workingFrames().empty());
}

TEST(LockedBoxFrames, AFramePrefabThatIsMissingOrNotValidStopsTheLoad) {
  struct Case {
    const char* prefab;  // null: no file
    const char* named;   // what the message names
  };
  // In order: no file, an entity of the wrong type, a component a prefab may not hold, a material
  // not in the list, an unknown key, and JSON that breaks off. Where the JSON can be read, the
  // message must lead to the faulty place.
  for (const Case& c : {
           Case{nullptr, "prefabs/frame.prefab"},
           Case{"{\"entity\": 3}", "prefabs/frame.prefab: at entity"},
           Case{"{\"entity\": {\"name\": \"f\", \"components\": [{\"type\": \"camera\"}]}}",
                "at entity.components[0].type"},
           Case{"{\"entity\": {\"name\": \"f\", \"components\": [{\"type\": \"meshRenderer\", \"materials\": [\"nope\"]}]}}",
                "at entity.components[0].materials[0]"},
           Case{"{\"materials\": [], \"entity\": {\"name\": \"f\"}, \"extra\": 1}", "extra"},
           Case{"{\"materials\": [", "prefabs/frame.prefab"},
       }) {
    test::TempDir dir;
    dir.write("package.json", kPipeline);
    if (c.prefab) dir.write("prefabs/frame.prefab", c.prefab);
    // Only the load is run, with no start or frame, so the error cannot wait until a frame is
    // first needed.
    const std::string message = test::loadError([&] {
      loadPackage(dir.path(), catalogModules(), catalogPackageExtensions(), {});
    });
    EXPECT_NE(message.find(c.named), std::string::npos) << (c.prefab ? c.prefab : "missing") << ": " << message;
  }
}

}  // namespace
}  // namespace fxkit
