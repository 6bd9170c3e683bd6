// Cameras, transforms and shared textures that controllers change while the effect runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene.h"

namespace fxkit {
namespace {

// Keeps a copy of each log record, so that a test can count the warnings after the calls that
// caused them.
struct Collect : LogSink {
  void write(const LogRecord& r) override { records.push_back(r); }
  std::vector<LogRecord> records;
};

// Both sinks are in place before the entities are made, yet the tests count trace records from
// zero: creating entities, components and textures adds none. The entities own the camera and the
// transform; the fixture only points at them.
struct RuntimeChanges : ::testing::Test {
  RuntimeChanges() {
    scene.trace().setSink(&trace);
    scene.logger().addSink(&log);
    camera = scene.createEntity("Cam")->add(std::make_unique<Camera>());
    transform = scene.createEntity("Node")->add(std::make_unique<Transform>());
  }
  Scene scene;
  CapturingTrace trace;
  Collect log;
  Camera* camera = nullptr;
  Transform* transform = nullptr;
};

TEST_F(RuntimeChanges, CameraRecordsOnlyWhatChanged) {
  TexturePtr rt = scene.render().textures().create({.name = "rtA", .width = 4, .height = 4});
  // Fields left out of the braces keep their value. Of the four given, only the mask and the
  // target differ from what the camera holds, which with the entity's name makes three fields.
  camera->apply({.renderOrder = 0, .layerMask = 6, .target = rt, .clear = true});
  ASSERT_EQ(trace.records.size(), 1u);  // the order and clear were already so
  const TraceRecord& r = trace.records[0];
  EXPECT_EQ(r.op, "camera");
  ASSERT_EQ(r.fields.size(), 3u);
  EXPECT_EQ(r["entity"], Value("Cam"));
  EXPECT_EQ(r["layerMask"], Value(6.0));
  EXPECT_EQ(r["target"], Value("rtA"));
  EXPECT_EQ(camera->layerMask, 6u);
  EXPECT_EQ(camera->renderTarget, rt);

  camera->apply({.layerMask = 6, .target = rt});  // the same again: nothing to say
  EXPECT_EQ(trace.records.size(), 1u);
  // An empty pointer given as the target is a change of its own, back to the output, unlike a
  // target left out.
  camera->apply({.target = TexturePtr{}, .clear = false, .orthographicScale = 2.5});
  ASSERT_EQ(trace.records.size(), 2u);
  EXPECT_TRUE(trace.records[1]["target"].isAbsent());  // the output prints as null
  EXPECT_EQ(trace.records[1]["clear"], Value(false));
  EXPECT_EQ(trace.records[1]["orthographicScale"], Value(2.5));
}

TEST_F(RuntimeChanges, MasksBeyondWhatADoubleHoldsPrintAsHex) {
  // A double holds every whole number up to 2^53. 2^53 + 1 would round to 2^53 and print as a
  // different mask, so it is written as hex.
  struct Case {
    std::uint64_t mask;
    Value printed;
  } cases[] = {
      {1ull << 53, Value(9007199254740992.0)},
      {(1ull << 53) + 1, Value("0x20000000000001")},
      {~0ull, Value("0xffffffffffffffff")},
      {0, Value(0.0)},
  };
  for (const Case& c : cases) {
    // The camera keeps the mask of the round before, so neighbouring cases must differ or no
    // record would be made.
    trace.records.clear();
    camera->apply({.layerMask = c.mask});
    ASSERT_EQ(trace.records.size(), 1u) << c.mask;
    EXPECT_EQ(trace.records[0]["layerMask"], c.printed) << c.mask;
  }
}

TEST_F(RuntimeChanges, NonFiniteWritesAreDroppedWithOneWarning) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  camera->apply({.orthographicScale = nan});
  camera->apply({.orthographicScale = INFINITY});
  // One bad component drops the whole vector: x stays 0 although 1 was finite. The scale in the
  // same call is still applied.
  transform->apply({.position = Vec3{1, nan, 0}, .scale = Vec3{2, 2, 2}});
  EXPECT_EQ(camera->orthographicScale, 1.0);
  EXPECT_EQ(transform->position, (Vec3{0, 0, 0}));
  EXPECT_EQ(transform->scale, (Vec3{2, 2, 2}));
  ASSERT_EQ(trace.records.size(), 1u);  // only the scale
  EXPECT_EQ(trace.records[0].op, "transform");
  EXPECT_EQ(trace.records[0].fields.size(), 2u);
  // Three writes were dropped: the two to orthographicScale share one warning, and the position
  // has the other.
  EXPECT_EQ(log.records.size(), 2u);  // one per target and name
}

TEST_F(RuntimeChanges, TransformRecordsOnlyWhatChanged) {
  // Position and scale repeat the defaults, so only the rotation counts as a change.
  transform->apply({.position = Vec3{0, 0, 0}, .rotation = Vec3{0, 0, 90}, .scale = Vec3{1, 1, 1}});
  ASSERT_EQ(trace.records.size(), 1u);
  EXPECT_EQ(trace.records[0]["rotation"], Value(Vec3{0, 0, 90}));
  EXPECT_TRUE(trace.records[0]["position"].isAbsent());
  EXPECT_TRUE(trace.records[0]["scale"].isAbsent());
  transform->apply({.rotation = Vec3{0, 0, 90}});
  EXPECT_EQ(trace.records.size(), 1u);
}

TEST_F(RuntimeChanges, SharedTexturesAreTracedWhenTheyChange) {
  TexturePtr a = scene.render().textures().create({.name = "a", .width = 2, .height = 2});
  TexturePtr b = scene.render().textures().create({.name = "b", .width = 2, .height = 2});
  scene.publishTexture("#Mask", a);
  // The same texture under the same name is no change, so three calls leave two records.
  scene.publishTexture("#Mask", a);
  scene.publishTexture("#Mask", b);
  ASSERT_EQ(trace.records.size(), 2u);
  EXPECT_EQ(trace.records[0].op, "sharedTexture");
  EXPECT_EQ(trace.records[0]["name"], Value("#Mask"));
  EXPECT_EQ(trace.records[0]["texture"], Value("a"));
  EXPECT_EQ(trace.records[1]["texture"], Value("b"));
  EXPECT_EQ(scene.sharedTexture("#Mask"), b);
}

TEST_F(RuntimeChanges, MadeEntitiesNameTheirPrefabAndParent) {
  Entity* root = scene.createEntity("Frames");
  // The record comes from this call, not from createEntity: "Frames" is never reported and has
  // none.
  scene.reportCreated(*scene.createEntity("Frame0", root), "prefabs/frame.prefab");
  scene.reportCreated(*scene.createEntity("Loose"), "sticker");
  ASSERT_EQ(trace.records.size(), 2u);
  EXPECT_EQ(trace.records[0].op, "entity");
  EXPECT_EQ(trace.records[0]["parent"], Value("Frames"));
  EXPECT_EQ(trace.records[0]["prefab"], Value("prefabs/frame.prefab"));
  EXPECT_TRUE(trace.records[1]["parent"].isAbsent());
}

}  // namespace
}  // namespace fxkit
