#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"
#include "engine/scene.h"

namespace fxkit {
namespace {

// The null driver, writing down what it is told of programs; it makes every one but "broken".
class ProgramLog : public NullDriver {
 public:
  // Two drivers write to one log, told apart by the tag. The log is held by reference, so it must
  // outlive the scene that owns the drivers.
  ProgramLog(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  bool createProgram(Program& p) override {
    log_.push_back(tag_ + " create " + p.shader());
    return p.shader() != "broken";
  }
  void destroyProgram(Program& p) override { log_.push_back(tag_ + " destroy " + p.shader()); }

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

using Log = std::vector<std::string>;

TEST(Programs, OnePerShaderToldToEachDriverAndDestroyedThroughIt) {
  Log log;
  {
    Scene s;
    RenderContext& r = s.render();
    r.setDriver(std::make_unique<ProgramLog>(log, "first"));
    Material* a = r.createMaterial("a", "blur");
    Material* b = r.createMaterial("b", "blur");
    Material* broken = r.createMaterial("c", "broken");
    // A material made without a shader has no program, so it adds nothing to the log checked
    // below.
    EXPECT_EQ(r.createMaterial("plain")->program(), nullptr);
    ASSERT_NE(a->program(), nullptr);
    EXPECT_EQ(a->program(), b->program());
    EXPECT_EQ(a->program(), r.findProgram("blur"));
    EXPECT_NE(a->program()->handle(), broken->program()->handle());
    EXPECT_TRUE(a->program()->made());
    EXPECT_FALSE(broken->program()->made());
    EXPECT_EQ(log, (Log{"first create blur", "first create broken"}));
    log.clear();
    // A driver set late is told of every program; the one it replaces destroys them first.
    r.setDriver(std::make_unique<ProgramLog>(log, "late"));
    EXPECT_EQ(log, (Log{"first destroy blur", "first destroy broken", "late create blur",
                        "late create broken"}));
    log.clear();
  }
  EXPECT_EQ(log, (Log{"late destroy blur", "late destroy broken"}));
}

// Writes 128 into every byte a draw covers.
FragmentProgram greyPass(const ShaderInputs&) {
  return [](const FragmentSpan& f) {
    for (int k = 0; k < f.count * 4; ++k) f.dst[k] = 128;
  };
}

// Members initialise in declaration order before the constructor body runs, so the scene must stay
// declared above the targets it creates; both targets are then ready when the body uses them.
struct TwoPasses {
  TwoPasses() {
    Entity* e = s.createEntity("Pass");
    auto* r = e->add(std::make_unique<MeshRenderer>());
    // The material without a CPU shader draws first, into a target of its own.
    missing = s.render().createMaterial("missing", "no_cpu_shader");
    missing->setPassTarget(0, missingTarget);
    s.attach(r, missing);
    grey = s.render().createMaterial("grey", "grey");
    s.attach(r, grey);
    auto* cam = s.createEntity("Camera")->add(std::make_unique<Camera>());
    cam->renderTarget = target;
  }
  // Runs one frame and returns the red byte of the target's first pixel: 0 if nothing drew, 128
  // after greyPass. The other target's 16 bytes (2 x 2 pixels of 4) must stay zero, as no shader
  // is registered for its material.
  std::uint8_t drawn() {
    s.renderViews();
    EXPECT_EQ(s.render().readPixels(*missingTarget), std::vector<std::uint8_t>(16, 0));
    return s.render().readPixels(*target)[0];
  }
  Scene s;
  TexturePtr target = s.render().textures().create({.name = "rt", .width = 2, .height = 2, .renderTarget = true});
  TexturePtr missingTarget =
      s.render().textures().create({.name = "mt", .width = 2, .height = 2, .renderTarget = true});
  Material* missing = nullptr;
  Material* grey = nullptr;
};

std::shared_ptr<ShaderRegistry> greyShaders() {
  auto reg = std::make_shared<ShaderRegistry>();
  reg->add({"grey", {greyPass}});
  return reg;
}

TEST(Programs, TheCpuDriverDrawsOnlyWithTheProgramsItMade) {
  TwoPasses f;
  // Made before the shader was registered: nothing draws, and the frame goes on.
  EXPECT_FALSE(f.grey->program()->made());
  EXPECT_EQ(f.drawn(), 0);
  // Setting the shaders makes existing programs again: grey goes from not made to made without a
  // new material.
  f.s.render().setShaders(greyShaders());
  EXPECT_TRUE(f.grey->program()->made());
  EXPECT_FALSE(f.missing->program()->made());
  EXPECT_EQ(f.drawn(), 128);
}

TEST(Programs, ACpuDriverSetLateDrawsWithTheProgramsItIsToldOf) {
  TwoPasses f;
  f.s.render().setShaders(greyShaders());
  f.s.render().setDriver(std::make_unique<NullDriver>());
  EXPECT_EQ(f.drawn(), 0);
  f.s.render().setDriver(std::make_unique<CpuDriver>());
  EXPECT_EQ(f.drawn(), 128);
}


TEST(Programs, AMaterialFromSourcesHasAProgramOfItsOwnThatTheCpuDriverKeepsUnmade) {
  Log log;
  Scene s;
  RenderContext& r = s.render();
  r.setShaders(greyShaders());
  const ProgramSources sources{ShaderSource{"xshader/q.vert", "#version 100\nvoid main() {}\n"},
                               ShaderSource{"xshader/grey.frag", "#version 100\nvoid main() {}\n"}};
  // Named like a CPU shader, it still takes none, and no shader name finds its program.
  Material* m = r.createSourceMaterial("grey", sources);
  ASSERT_NE(m->program(), nullptr);
  EXPECT_FALSE(m->program()->made());
  EXPECT_EQ(m->program()->sources().fragment->text, sources.fragment->text);
  EXPECT_EQ(m->program()->sources().vertex->path, "xshader/q.vert");
  EXPECT_EQ(r.findProgram("grey"), nullptr);
  EXPECT_NE(r.createMaterial("package", "grey")->program(), m->program());
  // It keeps its values and draws nothing.
  m->setFloat("progress", 0.5);
  EXPECT_EQ(m->getFloat("progress"), 0.5);
  TexturePtr target = r.textures().create({.name = "rt", .width = 2, .height = 2, .renderTarget = true});
  r.driver().fillTexture(*target, {0, 0, 1, 1});
  CommandBuffer cb;
  cb.setRenderTarget(target);
  cb.drawMesh(std::make_shared<Mesh>(), Mat4::identity(), m, 0, 0);
  r.submit(cb);
  r.runCommandBuffers();
  EXPECT_EQ(r.readPixels(*target)[2], 255);
  // A driver set later is told of it, and destroys it when the context goes.
  r.setDriver(std::make_unique<ProgramLog>(log, "log"));
  EXPECT_TRUE(m->program()->made());
  EXPECT_NE(std::find(log.begin(), log.end(), "log create grey"), log.end());
}

}  // namespace
}  // namespace fxkit
