// The linear transition: its chain of targets (ping-pong, dedicated textures), its uniforms by
// type code, the progress, the inputs, and descriptions it cannot use.
#include <gtest/gtest.h>

#include "transition/transition_fixture.h"

namespace fxkit::test {
namespace {

// Type 100 takes the first published transition input; the fixture names that texture "from", like
// the uniform.
const std::string kInput0 = R"({"name": "from", "type": 100, "data": []})";
// Type 1000 reads the output of an earlier pass. Its index counts within the reading pass's own
// "inputEffect" list, not within all passes, so index 0 with ["p1"] means p1.
const std::string kReadFirst = R"({"name": "src", "type": 1000, "data": [], "inputEffectIndex": 0})";

// Passes that read only the pass right before them alternate between two shared targets, and the
// last one draws into the camera's texture. Here p1 writes tmp2, p2 reads tmp2 and writes tmp, and
// p3 reads tmp and writes effectOutput, so no pass samples the texture it is drawing into.
TEST(LinearTransition, ThreeChainedPassesPingPongIntoTheCameraTextureAndRecordOnce) {
  TransitionEffect t({.description = description({{"[" + kInput0 + "]"},
                                                  {"[" + kReadFirst + "]", R"(["p1"])"},
                                                  {"[" + kReadFirst + "]", R"(["p2"])"}})});
  t.fx->frame(0.1);
  const std::vector<std::string> expected{"setRenderTarget tmp2", "clear", "drawMesh p1",
                                          "setRenderTarget tmp",  "clear", "drawMesh p2",
                                          "setRenderTarget effectOutput", "clear", "drawMesh p3"};
  EXPECT_EQ(t.lastCommands(), expected);
  EXPECT_EQ(t.boundTexture("p1", "from"), "from");
  EXPECT_EQ(t.boundTexture("p2", "src"), "tmp2");
  EXPECT_EQ(t.boundTexture("p3", "src"), "tmp");
  // Dedicated textures are made on demand; a full-size chain in plain order must not create any.
  for (const char* none : {"p1Exclusive", "p1Viewport", "p2Exclusive", "p2Viewport"})
    EXPECT_FALSE(t.scene().render().renderTextures().find(none)) << none;
  // Later frames submit the same recorded buffer again, one submission each.
  t.fx->frame(0.1);
  t.fx->frame(0.1);
  // Three frames give exactly three submissions, which also shows that start submits nothing,
  // since the trace is attached before it.
  EXPECT_EQ(t.submissions(), 3);
  // If a frame recorded its commands into the buffer again, this list would grow beyond the nine
  // entries of the first frame.
  EXPECT_EQ(t.lastCommands(), expected);
  EXPECT_TRUE(t.errors().empty());
}

// Two things take a pass out of the tmp/tmp2 alternation: a reader that is not the next pass, and
// a partial viewport. The texture's suffix tells which of the two applied.
TEST(LinearTransition, PassesReadOutOfOrderOrAtAPartialViewportGetTexturesOfTheirOwn) {
  struct Case {
    const char* what;
    std::vector<PassText> passes;
    std::string texture;  // p1's own texture
    int width, height;
    std::vector<std::string> commands;
  };
  // The full-size texture has the fixture's input size, 64 by 32. The viewport one is scaled by
  // the last two viewport numbers: 64 * 0.5 = 32 and 32 * 0.5 = 16.
  const std::vector<Case> cases{
      {"pass 3 reads pass 1",
       {{"[]"}, {"[]"}, {"[" + kReadFirst + "]", R"(["p1"])"}},
       "p1Exclusive", 64, 32,
       {"setRenderTarget p1Exclusive", "clear", "drawMesh p1", "setRenderTarget tmp", "clear", "drawMesh p2",
        "setRenderTarget effectOutput", "clear", "drawMesh p3"}},
      {"pass 2 reads a half-viewport pass 1",
       {{"[]", "[]", "[0, 0, 0.5, 0.5]"}, {"[" + kReadFirst + "]", R"(["p1"])"}},
       "p1Viewport", 32, 16,
       {"setRenderTarget p1Viewport", "clear", "drawMesh p1", "setRenderTarget effectOutput", "clear",
        "drawMesh p2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransitionEffect t({.description = description(c.passes)});
    t.fx->frame(0.1);
    TexturePtr own = t.scene().render().renderTextures().find(c.texture);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width(), c.width);
    EXPECT_EQ(own->height(), c.height);
    EXPECT_EQ(t.lastCommands(), c.commands);
    // The last pass of each case is the one with the "src" uniform, so the pass count gives its
    // name: p3 in the first case, p2 in the second.
    EXPECT_EQ(t.boundTexture("p" + std::to_string(c.passes.size()), "src"), c.texture);
  }
}

// Each uniform has its own type code or data shape, so a mix-up shows in one value. Type 3 uses
// just the first number of its data (0.7, not 9), and types 200 and 201 give the input's width and
// height, 64 and 32.
TEST(LinearTransition, UniformsFollowTheirTypeCodes) {
  TransitionEffect t({.description = description({{R"([
      {"name": "frame", "type": 3, "data": [5]},
      {"name": "mix", "type": 3, "data": [0.7, 9]},
      {"name": "count", "type": 2, "data": [3]},
      {"name": "w", "type": 200, "data": []},
      {"name": "h", "type": 201, "data": []},
      {"name": "offset", "type": 4, "data": [0.25, 0.5]},
      {"name": "tint", "type": 5, "data": [1, 2, 3]},
      {"name": "progress", "type": 3007, "data": []},
      {"name": "to", "type": 103, "data": [], "inputTextureIndex": 1}])"}})});
  // A step of 0 leaves the timestamp as set here, so each frame's progress can be compared with an
  // exact value.
  for (double ts : {0.25, 0.5, 0.75}) {
    t.scene().setTimestamp(ts);
    t.fx->frame(0);
  }
  Material& m = *t.material("p1");
  // "frame" takes the built-in 0 over its data, at start and every frame; others keep their data.
  EXPECT_EQ(t.floatWrites("p1", "frame"), (std::vector<double>{0, 0, 0, 0}));
  // Plain data is written once, at start, and not again by the three frames.
  EXPECT_EQ(t.floatWrites("p1", "mix"), (std::vector<double>{0.7}));
  EXPECT_EQ(m.getInt("count"), 3);
  EXPECT_EQ(m.getInt("w"), 64);
  EXPECT_EQ(m.getInt("h"), 32);
  EXPECT_EQ(m.getVec2("offset"), (Vec2{0.25, 0.5}));
  EXPECT_EQ(m.getVec3("tint"), (Vec3{1, 2, 3}));
  // Progress is written by frames alone: three values for three frames, none from start.
  EXPECT_EQ(t.floatWrites("p1", "progress"), (std::vector<double>{0.25, 0.5, 0.75}));
  EXPECT_EQ(t.boundTexture("p1", "to"), "to");
}

// In authoring mode, with no inputs published, the progress comes from the running time and wraps
// every second. Five steps of 0.25 reach 1.25, so the fifth value is 0.25 again, while the third
// is still 0.75.
TEST(LinearTransition, PreviewRunsTheProgressOnceASecondFromThePackageImages) {
  TransitionEffect t({.description = description({{R"([{"name": "progress", "type": 3007, "data": []}, )" + kInput0 + "]"}}),
                      .authoring = true,
                      .inputs = false,
                      .files = {{"image/1.png", ""}, {"image/2.png", ""}}});
  for (int i = 0; i < 5; ++i) t.fx->frame(0.25);
  const std::vector<double> p = t.floatWrites("p1", "progress");
  ASSERT_EQ(p.size(), 5u);
  EXPECT_DOUBLE_EQ(p.back(), 0.25);
  EXPECT_DOUBLE_EQ(p[2], 0.75);
}

// The two inputs are taken as a pair. In the last frame the first input is a new texture, but the
// second is null, so the new one is ignored and the earlier binding stays.
TEST(LinearTransition, MissingInputsKeepThoseOfThePreviousFrame) {
  TransitionEffect t({.description = description({{"[" + kInput0 + "]"}}), .inputs = false});
  t.fx->frame(0.1);
  EXPECT_EQ(t.boundTexture("p1", "from"), "");  // never any: unbound
  t.publishInputs();
  t.fx->frame(0.1);
  EXPECT_EQ(t.boundTexture("p1", "from"), "from");
  t.scene().publishTexture(kTransitionInput1, nullptr);
  TexturePtr other = t.scene().render().textures().create({.name = "other", .width = 4, .height = 4});
  t.scene().publishTexture(kTransitionInput0, other);
  t.fx->frame(0.1);
  EXPECT_EQ(t.boundTexture("p1", "from"), "from");  // one of the two is missing
}

// One fault anywhere stops the whole build: even when only the second pass is wrong, p1 gets no
// material and no frame submits anything. Exactly one error is logged, and it names the file and
// the place in it.
TEST(LinearTransition, DescriptionsThatCannotBeBuiltBuildNothingAndSayWhere) {
  struct Case {
    const char* what;
    std::string description;
    bool camera;
    std::string error;
  };
  // Each error is a prefix of the expected message, so the wording after it may change freely. The
  // duplicate name is made by overwriting the first "p2" in the text; both calls build the same
  // string, so the position found in one fits the other.
  const std::vector<Case> cases{
      {"not JSON", "{\"effect\": [", true, "generalEffect.json: at line 1"},
      {"no file", "", true, "generalEffect.json: at top level: a readable file inside the package"},
      {"no effect", R"({"passes": []})", true, "generalEffect.json: at top level: the key \"effect\""},
      {"a shader it lacks", R"({"effect": [{"name": "p1", "vertexShader": "quad.vert", "fragmentShader": "gone.frag"}]})",
       true, "generalEffect.json: at effect[0].fragmentShader: a shader file of the package ("},
      {"a shader outside the package",
       R"({"effect": [{"name": "p1", "vertexShader": "../../package.json", "fragmentShader": "a.frag"}]})", true,
       "generalEffect.json: at effect[0].vertexShader: a shader file of the package ("},
      {"a name given twice", description({{}, {}}).replace(description({{}, {}}).find("p2"), 2, "p1"), true,
       "generalEffect.json: at effect[1].name: a pass name used by no earlier pass"},
      {"no camera", description({{}}), false, "no camera on an entity named \"Camera_entity\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransitionEffect t({.description = c.description, .camera = c.camera});
    t.fx->frame(0.1);
    EXPECT_EQ(t.submissions(), 0);
    EXPECT_EQ(t.material("p1"), nullptr);
    ASSERT_EQ(t.errors().size(), 1u);
    EXPECT_EQ(t.errors()[0].rfind(c.error, 0), 0u) << t.errors()[0];
  }
}

// Unlike a broken description, a bad uniform costs only itself: it is logged and left out, and its
// pass is still built and drawn.
TEST(LinearTransition, UniformsThatCannotBeUsedAreSkippedWithTheirPlace) {
  TransitionEffect t({.description = description({
                          {R"([{"name": "from", "type": 100},
                               {"name": "src", "type": 1000, "inputEffectIndex": 0}])"},
                          {R"([{"name": "odd", "type": 42, "data": [1]},
                               {"name": "short", "type": 5, "data": [1, 2]},
                               {"name": "far", "type": 1000, "inputEffectIndex": 3},
                               {"name": "tex", "type": 1, "data": ["none.png"]},
                               {"name": "ok", "type": 4, "data": [1, 2, 3]}])",
                           R"(["p1"])"}})});
  t.fx->frame(0.1);
  // The order is by kind of check, not by position: type codes and data lengths of both passes
  // come first, then reads of earlier passes. That is why an effect[0] entry follows two from
  // effect[1].
  const std::vector<std::string> expected{
      "generalEffect.json: at effect[1].fUniforms[0].type: a uniform type code: 1 to 5, 100, 103, 200 to 299, "
      "1000 or 3007, not 42; the uniform is skipped",
      "generalEffect.json: at effect[1].fUniforms[1].data: 3 numbers for type 5, not 2; the uniform is skipped",
      "generalEffect.json: at effect[0].fUniforms[1]: type 1000 in the first pass, which has no earlier pass to "
      "read; the uniform is skipped",
      "generalEffect.json: at effect[1].fUniforms[2].inputEffectIndex: an index into \"inputEffect\" (1 names), "
      "not 3; the uniform is skipped",
  };
  std::vector<std::string> errors = t.errors();
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(errors.begin(), errors.begin() + 4), expected);
  // The image error comes last and is compared only up to its place.
  EXPECT_EQ(errors[4].rfind("generalEffect.json: at effect[1].fUniforms[3].data[0]: ", 0), 0u) << errors[4];
  // The rest is built: extra data elements are fine, and the chain still draws.
  EXPECT_EQ(t.material("p2")->getVec2("ok"), (Vec2{1, 2}));
  EXPECT_EQ(t.material("p2")->find("odd"), nullptr);
  EXPECT_EQ(t.boundTexture("p1", "from"), "from");
  EXPECT_EQ(t.submissions(), 1);
}

// With false the path is taken from the xshader folder, with true from the package root. Line ends
// become a single newline and the last line gains one, so "a\r\nb" reads as "a\nb\n".
TEST(LinearTransition, ReadsFilesLineByLineInsideThePackage) {
  TransitionEffect t({.description = description({{}}), .files = {{"xshader/crlf.txt", "a\r\nb"}}});
  TransitionUtils utils;
  EXPECT_EQ(utils.file(t.scene(), "crlf.txt", false), "a\nb\n");
  EXPECT_EQ(utils.file(t.scene(), "xshader/crlf.txt", true), "a\nb\n");
  std::string error;
  // package.json does exist one level above xshader, yet the step upward is refused.
  EXPECT_FALSE(utils.file(t.scene(), "../package.json", false, &error));
  EXPECT_FALSE(utils.file(t.scene(), "../../x", false, &error));
  EXPECT_NE(error.find(".."), std::string::npos) << error;
}

}  // namespace
}  // namespace fxkit::test
