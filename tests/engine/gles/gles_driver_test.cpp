// What only a driver of GLSL sources does: compile errors reported with the file and the
// compiler's line, macros and the pass as #define lines, uniforms converted to their declared
// types, both dialects, samplers with nothing bound. Skipped where EGL cannot be opened.
#if FXKIT_HAS_GLES
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gles/gles_driver.h"
#include "engine/render/driver_kind.h"
#include "engine/render/render_context.h"

namespace fxkit::test {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A fragment shader in either dialect writing `color` (an expression of the declarations).
std::string fragment(bool es300, const std::string& decls, const std::string& color) {
  if (es300)
    return "#version 300 es\nprecision highp float;\nin vec2 v_uv;\nout vec4 fragColor;\n" + decls +
           "\nvoid main() { fragColor = " + color + "; }\n";
  return "#version 100\nprecision highp float;\n#define texture texture2D\nvarying vec2 v_uv;\n" + decls +
         "\nvoid main() { gl_FragColor = " + color + "; }\n";
}

// A render context on the GLES driver drawing one full-target quad into a 1 × 1 texture.
class GlesRig : public testing::Test {
 protected:
  void SetUp() override {
    if (auto why = driverUnavailable(DriverKind::Gles)) GTEST_SKIP() << *why;
    ctx = std::make_unique<RenderContext>(trace, 2, 2);
    ctx->setDriverMessages([this](const std::string& m) { messages.push_back(m); });
    ctx->setDriver(makeDriver(DriverKind::Gles));
    target = ctx->textures().create({.name = "t", .width = 1, .height = 1, .renderTarget = true});
    ctx->driver().fillTexture(*target, {0, 0, 1, 1});
    quad = std::make_shared<Mesh>("quad");
    quad->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad->addSubMesh({0, 1, 2, 0, 2, 3});
  }
  Material* material(const std::string& shader, const std::string& source) {
    ctx->addProgram(shader, {std::nullopt, ShaderSource{"shaders/" + shader + ".frag", source}});
    return ctx->createMaterial(shader + "Material", shader);
  }
  Pixel drawn(Material* m, int pass = 0) {
    CommandBuffer cb("gl");
    cb.setRenderTarget(target);
    cb.drawMesh(quad, Mat4::identity(), m, 0, pass, nullptr);
    ctx->submit(cb);
    ctx->runCommandBuffers();
    const std::vector<std::uint8_t> px = ctx->readPixels(*target);
    return {px[0], px[1], px[2], px[3]};
  }

  TraceHub trace;
  std::unique_ptr<RenderContext> ctx;
  TexturePtr target;
  std::shared_ptr<Mesh> quad;
  std::vector<std::string> messages;
};

constexpr Pixel kBlue{0, 0, 255, 255};
// LEVEL is 5 unless a macro says otherwise; above 100 the source does not compile.
const char* const kLevel =
    "#ifndef LEVEL\n#define LEVEL 5\n#endif\n#if LEVEL > 100\n#error level too high\n#endif\n";

TEST_F(GlesRig, ACompileErrorIsReportedOnceWithPathAndLogAndDrawsNothing) {
  Material* broken = material("broken", fragment(true, "", "vec4(1.0) +* 2.0"));
  EXPECT_FALSE(broken->program()->made());
  EXPECT_EQ(drawn(broken), kBlue);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("shader \"broken\": shaders/broken.frag: "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("error"), std::string::npos) << messages[0];

  // A source that compiles as it stands but not with one value of a material's macro: that
  // variant draws nothing, reported once however often it draws; the others draw.
  messages.clear();
  Material* m = material("level", fragment(true, kLevel, "vec4(float(LEVEL) / 255.0, 0, 0, 1)"));
  EXPECT_TRUE(m->program()->made());
  m->setMacro("LEVEL", 200);
  EXPECT_EQ(drawn(m), kBlue);
  EXPECT_EQ(drawn(m), kBlue);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("shaders/level.frag: "), std::string::npos) << messages[0];
  m->setMacro("LEVEL", 40);
  EXPECT_EQ(drawn(m), (Pixel{40, 0, 0, 255}));
}

// Both dialects, with the engine's vertex shader of the same dialect.
class GlesDialects : public GlesRig, public testing::WithParamInterface<bool> {};

TEST_P(GlesDialects, MacrosAndTheDrawsPassAreDefines) {
  Material* m = material("defines", fragment(GetParam(), kLevel,
                                             "vec4(float(LEVEL) / 255.0, float(PASS) / 255.0, 0, 1)"));
  EXPECT_EQ(drawn(m), (Pixel{5, 0, 0, 255}));
  m->setMacro("LEVEL", 40);
  m->setMacro("PASS", 9);  // the driver's pass wins
  EXPECT_EQ(drawn(m, 2), (Pixel{40, 2, 0, 255}));
  EXPECT_EQ(drawn(m, 0), (Pixel{40, 0, 0, 255}));
}

// The log's line is the source's own, whatever lines the driver inserts after #version.
TEST_P(GlesDialects, ACompileErrorNamesTheSourcesOwnLine) {
  Material* m = material("broken", fragment(GetParam(), "", "vec4(1.0) +* 2.0"));
  m->setMacro("LEVEL", 3);
  EXPECT_EQ(drawn(m), kBlue);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("0:6("), std::string::npos) << messages[0];  // main is line 6
}

TEST_P(GlesDialects, ParametersSetUniformsConvertedToTheirTypes) {
  Material* m = material(
      "uniforms",
      fragment(GetParam(), "uniform float f; uniform int i; uniform vec3 c; uniform vec2 list[2];",
               "vec4(f / 255.0, float(i) / 255.0, c.z, list[1].y)"));
  m->setInt("f", 10);       // an int into a float
  m->setFloat("i", 20.4);   // a float into an int
  m->setVec3("c", {0, 0, 30 / 255.0});
  m->setVec2List("list", {{0, 0}, {0, 40 / 255.0}});
  m->setFloat("absent", 1);  // no uniform has it: ignored
  EXPECT_EQ(drawn(m), (Pixel{10, 20, 30, 40}));
  EXPECT_EQ(messages, std::vector<std::string>{});
}

// A sampler with no texture reads transparent black, not whatever unit 0 holds (here the photo).
TEST_P(GlesDialects, ASamplerWithNothingBoundReadsTransparentBlack) {
  TexturePtr photo = ctx->textures().create({.name = "photo", .width = 1, .height = 1});
  const std::uint8_t px[4] = {200, 100, 50, 255};
  ctx->driver().upload(*photo, px);
  CommandBuffer cb("globals");
  cb.setGlobalTexture("inputImageTexture", photo);
  ctx->submit(cb);
  ctx->runCommandBuffers();
  Material* m = material(
      "photo", fragment(GetParam(), "uniform sampler2D inputImageTexture; uniform sampler2D missing;",
                        "vec4(texture(inputImageTexture, v_uv).rgb, texture(missing, v_uv).a)"));
  EXPECT_EQ(drawn(m), (Pixel{200, 100, 50, 0}));
}

INSTANTIATE_TEST_SUITE_P(Gles, GlesDialects, testing::Bool(),
                         [](const auto& p) { return p.param ? "es300" : "es100"; });

}  // namespace
}  // namespace fxkit::test
#endif
