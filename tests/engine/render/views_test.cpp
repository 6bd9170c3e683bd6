#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"
#include "engine/scene.h"

namespace fxkit {
namespace {

// The null driver, writing down every view and draw as text.
class RecordingDriver : public NullDriver {
 public:
  explicit RecordingDriver(std::vector<std::string>& log) : log_(log) {}
  void beginView(const ViewDesc& v) override {
    log_.push_back("view " + v.target->name() + (v.clear ? " clear" : ""));
  }
  void createTexture(Texture& t) override { log_.push_back("create " + t.name()); }
  void resizeTexture(Texture& t) override { log_.push_back("resize " + t.name()); }
  void destroyTexture(Texture& t) override { log_.push_back("destroy " + t.name()); }
  void draw(const DrawCall& d) override {
    log_.push_back("draw " + d.material->name() + "/" + std::to_string(d.pass) +
                   (d.subMesh ? " sub " + std::to_string(d.subMesh) : ""));
  }

 private:
  std::vector<std::string>& log_;
};

Entity* renderer(Scene& s, const char* name, int layer, Entity* parent = nullptr) {
  Entity* e = s.createEntity(name, parent);
  e->layer = layer;
  s.attach(e->add(std::make_unique<MeshRenderer>()), s.render().createMaterial(name));
  return e;
}

// Whether the CPU driver of the scene holds pixel storage for the texture.
bool stored(Scene& s, const Texture& t) {
  const CpuImage* i = dynamic_cast<CpuDriver&>(s.render().driver()).image(t);
  return i && i->hasStorage();
}

Camera* camera(Scene& s, const char* name, int order, std::uint64_t mask) {
  auto* c = s.createEntity(name)->add(std::make_unique<Camera>());
  c->renderOrder = order;
  c->layerMask = mask;
  return c;
}

TEST(Views, CamerasInRenderOrderDrawTheirLayersIntoTheirTargets) {
  std::vector<std::string> log;  // outlives the scene, whose driver writes to it
  Scene s;
  s.render().setDriver(std::make_unique<RecordingDriver>(log));
  Camera* late = camera(s, "Late", 2, 0b01);
  Camera* early = camera(s, "Early", 1, 0b10);
  early->renderTarget = s.render().renderTextures().create({.name = "rtEarly", .width = 8, .height = 8});
  early->clear = false;
  Entity* group = s.createEntity("Group");
  renderer(s, "a", 0, group);
  Entity* b = renderer(s, "b", 1, group);
  renderer(s, "hiddenBelow", 1, renderer(s, "hiddenParent", 5));
  s.find("hiddenParent")->setVisible(false);
  // b's second pass renders into a texture of its own, then the camera's target again.
  Material* mb = b->renderer()->material();
  mb->setPassCount(3);
  mb->setPassTarget(1, s.render().renderTextures().create({.name = "rtPass", .width = 4, .height = 4}));
  renderer(s, "outOfRange", 64);
  for (Camera* c : {late, early})
    s.registerCameraCallback(c, [&log](Camera& cam, int kind) {
      log.push_back("callback " + cam.entity()->name() + " " + std::to_string(kind));
    });

  log.clear();
  s.renderViews();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "callback Early 0",
                     "view rtEarly",
                     "draw b/0",
                     "view rtPass",
                     "draw b/1",
                     "view rtEarly",
                     "draw b/2",  //
                     "callback Late 0",
                     "view effectOutput clear",
                     "draw a/0",
                 }));
}

TEST(Views, EachMaterialDrawsItsSubMeshAndCallbacksMayRegisterCallbacks) {
  std::vector<std::string> log;  // outlives the scene, whose driver writes to it
  Scene s;
  s.render().setDriver(std::make_unique<RecordingDriver>(log));
  Camera* cam = camera(s, "Cam", 0, 1);
  Entity* e = renderer(s, "m0", 0);
  auto mesh = std::make_shared<Mesh>("twoParts");
  mesh->addSubMesh({0, 1, 2});
  mesh->addSubMesh({0, 2, 3});
  e->renderer()->mesh = mesh;
  // A third material past the last sub-mesh draws that one again.
  for (const char* name : {"m1", "m2"}) s.attach(e->renderer(), s.render().createMaterial(name));
  // The first callback registers more while the list is being walked: they run from the
  // next frame on.
  int later = 0;
  s.registerCameraCallback(cam, [&](Camera& c, int) {
    log.push_back("callback");
    for (int i = 0; i < 50; ++i) s.registerCameraCallback(&c, [&later](Camera&, int) { ++later; });
  });
  log.clear();
  s.renderViews();
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "view effectOutput clear", "draw m0/0",
                                           "draw m1/0 sub 1", "draw m2/0 sub 1"}));
  EXPECT_EQ(later, 0);
  s.renderViews();
  EXPECT_EQ(later, 50);
}

TEST(Views, TheDriverIsToldOfRenderTexturesAndTheirSizes) {
  std::vector<std::string> log;  // outlives the scene, whose driver writes to it
  Scene s;
  s.render().setDriver(std::make_unique<RecordingDriver>(log));
  s.render().renderTextures().create({.name = "fixed", .width = 8, .height = 8});
  s.render().renderTextures().create({.name = "screen", .kind = RenderTextureKind::Screen});
  s.setInputSize(100, 100);
  // The output and the input image existed before the driver was set: it is told of them first.
  EXPECT_EQ(log, (std::vector<std::string>{"create effectOutput", "create effectInput",
                                           "create fixed", "create screen", "resize effectOutput",
                                           "resize effectInput", "resize screen"}));
}

// A name taken is refused, and the first texture stays the one found; a replacement asked
// for by name takes the old one's place, and the driver destroys the old one when its last
// holder lets it go.
TEST(Views, ASecondRenderTextureOfANameIsRefusedUnlessReplaced) {
  std::vector<std::string> log;  // outlives the scene, whose driver writes to it
  Scene s;
  CapturingSink sink;
  s.logger().addSink(&sink);
  s.render().setDriver(std::make_unique<RecordingDriver>(log));
  RenderTextures& rts = s.render().renderTextures();
  TexturePtr first = rts.create({.name = "slot", .width = 8, .height = 8});
  EXPECT_EQ(rts.create({.name = "slot", .width = 2, .height = 2}), nullptr);
  EXPECT_EQ(rts.createRelative({.name = "slot"}, {1, 1}), nullptr);
  EXPECT_EQ(rts.find("slot"), first);
  EXPECT_TRUE(sink.contains("render texture \"slot\" exists: a second one of that name is not made"));

  TexturePtr second = rts.replace({.name = "slot", .width = 4, .height = 4});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rts.find("slot"), second);
  EXPECT_EQ(second->width(), 4);
  first.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"create effectOutput", "create effectInput",
                                           "create slot", "create slot", "destroy slot"}));
  s.logger().removeSink(&sink);
}

TEST(Views, RenderTexturesThatNothingDrawsIntoCostNoPixels) {
  Scene s;
  s.setInputSize(4000, 3000);
  std::vector<TexturePtr> chain;
  for (int i = 0; i < 20; ++i)
    chain.push_back(s.render().renderTextures().create({.name = "__tmp_rt_" + std::to_string(i),
                                               .width = 4000,
                                               .height = 3000,
                                               .kind = RenderTextureKind::Screen}));
  camera(s, "Camera", 0, ~0ull)->renderTarget =
      chain.back();  // clears to transparent: still nothing
  s.renderViews();
  s.render().runCommandBuffers();
  for (const TexturePtr& t : chain) EXPECT_FALSE(stored(s, *t)) << t->name();
}

TEST(Views, TheCpuDriverDrawsAFullScreenPassIntoTheCameraTarget) {
  Scene s;
  auto shaders = std::make_shared<ShaderRegistry>();
  shaders->add({"grey", {[](const ShaderInputs&) -> FragmentProgram {
                  return [](const FragmentSpan& f) {
                    for (int k = 0; k < f.count * 4; ++k) f.dst[k] = 128;
                  };
                }}});
  s.render().setDriver(std::make_unique<CpuDriver>(shaders));
  Entity* e = s.createEntity("Pass");
  s.attach(e->add(std::make_unique<MeshRenderer>()), s.render().createMaterial("pass", "grey"));
  camera(s, "Camera", 0, ~0ull)->renderTarget =
      s.render().renderTextures().create({.name = "rt", .width = 3, .height = 2});
  s.renderViews();
  const TexturePtr rt = s.render().renderTextures().find("rt");
  EXPECT_EQ(s.render().readPixels(*rt), std::vector<std::uint8_t>(3 * 2 * 4, 128));
  EXPECT_FALSE(stored(s, *s.render().output()));
}

}  // namespace
}  // namespace fxkit
