#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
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
  // The rectangle is written only where it is not the whole target.
  void beginView(const ViewDesc& v) override {
    const bool whole =
        v.x == 0 && v.y == 0 && v.width == v.target->width() && v.height == v.target->height();
    log_.push_back("view " + v.target->name() + (v.clear ? " clear" : "") +
                   (whole ? "" : " " + std::to_string(v.x) + "," + std::to_string(v.y) + " " +
                                     std::to_string(v.width) + "x" + std::to_string(v.height)));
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
  // Its viewport holds for its own target only, also when a pass target came between.
  early->viewport = {0.5, 0, 0.5, 0.5};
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
                     "view rtEarly 4,0 4x4",
                     "draw b/0",
                     "view rtPass",
                     "draw b/1",
                     "view rtEarly 4,0 4x4",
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

// The targets of one frame's views, in the order they were drawn.
std::vector<std::string> viewTargets(Scene& s, std::vector<std::string>& log) {
  log.clear();
  s.renderViews();
  std::vector<std::string> out;
  for (const std::string& line : log)
    if (line.rfind("view ", 0) == 0) out.push_back(line.substr(5, line.find(' ', 5) - 5));
  return out;
}

TEST(Views, TheCamerasFollowChangesMadeWhileTheEffectRuns) {
  std::vector<std::string> log;  // outlives the scene, whose driver writes to it
  Scene s;
  s.render().setDriver(std::make_unique<RecordingDriver>(log));
  auto target = [&](const char* name) {
    return s.render().renderTextures().create({.name = name, .width = 4, .height = 4});
  };
  auto aimed = [&](const char* name, int order) {
    Camera* c = camera(s, name, order, 1);
    c->renderTarget = target(name);
    return c;
  };
  Camera* a = aimed("A", 1);
  Entity* later = s.createEntity("Later");
  using Targets = std::vector<std::string>;
  EXPECT_EQ(viewTargets(s, log), (Targets{"A"}));

  // A camera made after the first frame, on a new entity and on one that was there.
  Camera* b = aimed("B", 2);
  auto* c = later->add(std::make_unique<Camera>());
  c->renderOrder = 3;
  c->renderTarget = target("C");
  EXPECT_EQ(viewTargets(s, log), (Targets{"A", "B", "C"}));

  // A new order draws in the frame it was made before; a new target likewise.
  a->apply({.renderOrder = 5});
  c->apply({.target = target("C2")});
  EXPECT_EQ(viewTargets(s, log), (Targets{"B", "C2", "A"}));

  // Hidden, itself or above it, a camera does not draw; shown again, it does.
  b->entity()->setVisible(false);
  Entity* parent = s.createEntity("Parent");
  Camera* below = s.createEntity("Below", parent)->add(std::make_unique<Camera>());
  below->renderTarget = target("Below");
  parent->setVisible(false);
  EXPECT_EQ(viewTargets(s, log), (Targets{"C2", "A"}));
  b->entity()->setVisible(true);
  parent->setVisible(true);
  EXPECT_EQ(viewTargets(s, log), (Targets{"Below", "B", "C2", "A"}));

  // A camera removed does not draw, also when a callback of the frame removes it.
  later->remove(c);
  s.registerCameraCallback(b, [&](Camera&, int) {
    if (a) a->entity()->remove(std::exchange(a, nullptr));
  });
  EXPECT_EQ(viewTargets(s, log), (Targets{"Below", "B"}));
  EXPECT_EQ(viewTargets(s, log), (Targets{"Below", "B"}));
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

// Pixels as letters: '.' what the output held before the frame, '#' a camera's clear colour,
// A to D the texels of the 2 × 2 source that a "blit" pass copies (A B its first row, C D its
// second), '?' anything else.
constexpr std::array<std::pair<char, std::array<std::uint8_t, 4>>, 6> kLetters{{
    {'.', {9, 9, 9, 9}},
    {'#', {0, 0, 255, 255}},
    {'A', {255, 0, 0, 255}},
    {'B', {0, 255, 0, 255}},
    {'C', {255, 255, 0, 255}},
    {'D', {0, 255, 255, 255}},
}};

std::vector<std::uint8_t> pixelsOf(const std::string& letters) {
  std::vector<std::uint8_t> out;
  for (char c : letters)
    for (const auto& [l, rgba] : kLetters)
      if (l == c) out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

// A scene on the CPU driver whose output of w × h starts as '.', with one full-screen "blit"
// pass of the source (below `parent` when given).
struct BlitScene {
  Scene s;
  Entity* pass = nullptr;

  BlitScene(int w, int h, bool withParent = false) {
    s.render().setDriver(std::make_unique<CpuDriver>());
    s.setInputSize(w, h);
    TexturePtr source = s.render().textures().create({.name = "source", .width = 2, .height = 2});
    s.render().driver().upload(*source, pixelsOf("ABCD"));
    Material* m = s.render().createMaterial("copy", "blit");
    m->setTexture("_MainTex", source);
    pass = s.createEntity("Pass", withParent ? s.createEntity("Parent") : nullptr);
    s.attach(pass->add(std::make_unique<MeshRenderer>()), m);
    s.render().driver().upload(*s.render().output(), pixelsOf(std::string(w * h, '.')));
  }

  std::vector<std::string> frame() {
    s.renderViews();
    const Texture& out = *s.render().output();
    const std::vector<std::uint8_t> px = s.render().readPixels(out);
    std::vector<std::string> rows(out.height(), std::string(out.width(), '?'));
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x)
        for (const auto& [l, rgba] : kLetters)
          if (std::equal(rgba.begin(), rgba.end(), px.begin() + (y * out.width() + x) * 4))
            rows[y][x] = l;
    return rows;
  }
};

TEST(Views, ACameraDrawsAndClearsOnlyInsideItsViewport) {
  struct CameraSetup {
    Viewport viewport;
    bool draws = true;  // else it sees no layer
    bool clear = false;
    double orthographicScale = 1;
  };
  struct Case {
    const char* name;
    int width, height;
    std::vector<CameraSetup> cameras;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no viewport: the whole target", 4, 2, {{}}, {"AABB", "CCDD"}},
      {"the right half", 4, 2, {{{0.5, 0, 0.5, 1}}}, {"..AB", "..CD"}},
      // 2.5 columns round to 3 on the left; the right half starts where the left one ends.
      {"halves of an odd width tile it", 5, 3, {{{0, 0, 0.5, 1}}, {{0.5, 0, 0.5, 1}}},
       {"ABBAB", "CDDCD", "CDDCD"}},
      {"y counts from the first row", 5, 3, {{{0, 0.5, 1, 0.5}}}, {".....", ".....", "CCDDD"}},
      {"a clear leaves the pixels outside alone", 4, 2, {{{0.25, 0.5, 0.5, 0.5}, false, true}},
       {"....", ".##."}},
      {"orthographic scale 2 halves what is drawn", 4, 4, {{{}, true, false, 2}},
       {"....", ".AB.", ".CD.", "...."}},
      // Code may set what a package may not: the rectangle stays inside the target.
      {"fractions past the target are clamped to it", 4, 2, {{{0.5, 0, 1, 1}}}, {"..AB", "..CD"}},
      // The quad spans twice the viewport: what falls outside it is not drawn.
      {"what reaches past the viewport is cut", 4, 4, {{{0.5, 0.5, 0.5, 0.5}, true, false, 0.5}},
       {"....", "....", "..AB", "..CD"}},
  };
  for (const Case& c : cases) {
    BlitScene b(c.width, c.height);
    int order = 0;
    for (const CameraSetup& setup : c.cameras) {
      Camera* cam = camera(b.s, "Camera", order++, setup.draws ? ~0ull : 0);
      cam->viewport = setup.viewport;
      cam->clear = setup.clear;
      cam->clearColor = {0, 0, 1, 1};
      cam->orthographicScale = setup.orthographicScale;
    }
    EXPECT_EQ(b.frame(), c.expected) << c.name;
  }
}

TEST(Views, AnEntitysTransformAndItsParentsMoveWhatItDraws) {
  struct Placement {
    Vec3 position, rotation, scale{1, 1, 1};
  };
  struct Case {
    const char* name;
    Placement own;
    std::optional<Placement> parent;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"moved and scaled", {{0.5, 0.5, 0}, {}, {0.5, 0.5, 1}}, {},
       {"....", "....", "..AB", "..CD"}},
      {"a quarter turn about z", {{}, {0, 0, 90}, {1, 1, 1}}, {}, {"CCAA", "CCAA", "DDBB", "DDBB"}},
      // About z first, then x: the other order would leave A in the first corner.
      {"about z, then x", {{}, {180, 0, 90}, {1, 1, 1}}, {}, {"DDBB", "DDBB", "CCAA", "CCAA"}},
      // The parent's scale applies to the child's move: parent · child.
      {"below a moved, scaled parent", {{-1, -1, 0}, {}, {1, 1, 1}},
       Placement{{0.5, 0.5, 0}, {}, {0.5, 0.5, 1}}, {"....", ".AB.", ".CD.", "...."}},
  };
  auto place = [](Entity* e, const Placement& p) {
    auto* t = e->add(std::make_unique<Transform>());
    t->position = p.position;
    t->rotation = p.rotation;
    t->scale = p.scale;
  };
  for (const Case& c : cases) {
    BlitScene b(4, 4, c.parent.has_value());
    place(b.pass, c.own);
    if (c.parent) place(b.pass->parent(), *c.parent);
    camera(b.s, "Camera", 0, ~0ull)->clear = false;
    EXPECT_EQ(b.frame(), c.expected) << c.name;
  }
}

TEST(Views, TheCpuDriverDrawsAFullScreenPassIntoTheCameraTarget) {
  Scene s;
  auto shaders = std::make_shared<ShaderRegistry>();
  shaders->add({"grey", {[](const ShaderInputs&) -> FragmentProgram {
                  return [](const FragmentSpan& f) {
                    for (int k = 0; k < f.count * 4; ++k) f.dst[k] = 128;
                  };
                }}});
  s.render().setShaders(shaders);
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
