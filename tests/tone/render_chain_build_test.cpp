// The render-chain controller on a package: targets, inputs, visibility, fixed values, the
// log lines, and descriptions that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/png_file.h"
#include "tone/chain_fixture.h"

namespace fxkit {
namespace {

using test::ChainEffect;

const std::string kThree = R"({"link": [
  {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "B", "visible": true, "input": {"tex": "A"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "C", "visible": true, "input": {"tex": "B"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}}]})";

TEST(RenderChainBuild, ThreePassesRenderThroughTwoTexturesToTheOutput) {
  ChainEffect e({"A", "B", "C"}, &kThree);
  EXPECT_TRUE(e.errors().empty());
  const std::string sep(76, '-');
  EXPECT_EQ(
      e.logs("RenderTex"),
      (std::vector<std::string>{sep, "create __tmp_rt_ 1 720 * 1280", "create __tmp_rt_ 2 720 * 1280",
                                sep, "A: __tmp_rt_ 2 720 * 1280", "B: __tmp_rt_ 1 720 * 1280",
                                "C: output_rt 720 * 1280"}));
  TexturePtr a = e.pass("A").passTarget(0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "__tmp_rt_2");
  EXPECT_EQ(e.pass("B").passTarget(0)->name(), "__tmp_rt_1");
  EXPECT_FALSE(e.pass("C").passTarget(0));  // the output
  EXPECT_EQ(e.pass("A").getTexture("tex"), e.photo);
  EXPECT_EQ(e.pass("B").getTexture("tex"), a);
  EXPECT_EQ(e.pass("C").getTexture("tex")->name(), "__tmp_rt_1");
  EXPECT_EQ(e.ops("visible"),
            (std::vector<std::string>{"entity=A value=true", "entity=B value=true",
                                      "entity=C value=true"}));
  EXPECT_EQ(e.ops("renderTexture"),
            (std::vector<std::string>{"texture=__tmp_rt_1 width=720 height=1280 kind=offscreen",
                                      "texture=__tmp_rt_2 width=720 height=1280 kind=screen"}));
  EXPECT_EQ(e.ops("target"),
            (std::vector<std::string>{"entity=A material=m_A pass=0 texture=__tmp_rt_2",
                                      "entity=B material=m_B pass=0 texture=__tmp_rt_1",
                                      "entity=C material=m_C pass=0 texture=null"}));
}

const std::string kFourShared = R"({"isUseRTShare": true, "link": [
  {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "B", "visible": true, "input": {"tex": "A"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "C", "visible": true, "input": {"tex": "B"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "D", "visible": true, "input": {"tex": "C", "orig": "A.input.tex"}, "RTShare": true,
   "renderTextureType": "RenderTexture", "outputSize": {"width": 720, "height": 1280}}]})";

TEST(RenderChainBuild, SharedPassesPingPongThroughTheOutputTexture) {
  ChainEffect e({"A", "B", "C", "D"}, &kFourShared);
  // B and D on the output, A and C on the one texture created.
  EXPECT_EQ(e.ops("renderTexture"),
            (std::vector<std::string>{"texture=__tmp_rt_1 width=720 height=1280 kind=offscreen"}));
  EXPECT_FALSE(e.pass("B").passTarget(0));
  EXPECT_FALSE(e.pass("D").passTarget(0));
  EXPECT_EQ(e.pass("A").passTarget(0)->name(), "__tmp_rt_1");
  EXPECT_EQ(e.pass("C").passTarget(0)->name(), "__tmp_rt_1");
  // A pass that reads an output pass is given the package's output texture.
  EXPECT_EQ(e.pass("C").getTexture("tex")->name(), "rt/outputTex.rt");
  EXPECT_EQ(e.pass("D").getTexture("tex")->name(), "__tmp_rt_1");
  EXPECT_EQ(e.pass("D").getTexture("orig"), e.photo);
}

const std::string kHiddenAndMissing = R"({"link": [
  {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 64, "height": 64}, "materialProp": {"Float": {"gain": 2}}},
  {"entityName": "H", "visible": false, "input": {"tex": "A"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 64, "height": 64},
   "materialProp": {"Float": {"f": 0.5}, "Int": {"i": 3}, "Vec2": {"v2": {"x": 1, "y": 2}},
                    "Vec3": {"v3": {"x": 1, "y": 2, "z": 3}}, "Vec4": {"v4": {"x": 1, "y": 2, "z": 3, "w": 4}}}},
  {"entityName": "Ghost", "visible": true, "input": {"tex": "A"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 64, "height": 64}, "materialProp": {"Float": {"f": 1}}},
  {"entityName": "B", "visible": true, "input": {"tex": "A", "none": null}, "renderTextureType": "RenderTexture"}]})";

TEST(RenderChainBuild, HiddenPassesKeepTheirFixedValuesAndMissingPassesAreLogged) {
  ChainEffect e({"A", "H", "B"}, &kHiddenAndMissing);
  EXPECT_FALSE(e.scene().find("H")->visible());
  EXPECT_TRUE(e.scene().find("A")->visible());
  Material& h = e.pass("H");
  EXPECT_FALSE(h.passTarget(0));
  EXPECT_FALSE(h.getTexture("tex"));
  EXPECT_EQ(h.getFloat("f"), 0.5);
  EXPECT_EQ(h.getInt("i"), 3);
  EXPECT_EQ(h.getVec2("v2"), (Vec2{1, 2}));
  EXPECT_EQ(h.getVec3("v3"), (Vec3{1, 2, 3}));
  EXPECT_EQ(h.getVec4("v4"), (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(e.pass("A").getFloat("gain"), 2);
  EXPECT_EQ(e.logs("link"), (std::vector<std::string>{"can't find render:Ghost"}));
  // The missing pass still takes its slot, so B reads A's texture from the slot after it.
  EXPECT_EQ(e.pass("B").getTexture("tex"), e.pass("A").passTarget(0));
  EXPECT_FALSE(e.pass("B").find("none"));
}

const std::string kGroup = R"({"isUseRTShare": true, "link": [
  {"subLinkName": "G", "subLinkInput": {"src": "INPUT0"}, "subLink": [
    {"entityName": "M1", "visible": true, "input": {"tex": "subLinkInput.src"}, "RTShare": true,
     "renderTextureType": "RenderTexture", "outputSize": {"width": 360, "height": 640}},
    {"entityName": "M2", "visible": true, "input": {"tex": "M1"}, "RTShare": true,
     "renderTextureType": "RenderTexture", "outputSize": {"width": 360, "height": 640}}]},
  {"entityName": "Out", "visible": true, "input": {"tex": "G", "orig": "M1.input.tex"}, "RTShare": true,
   "renderTextureType": "RenderTexture"}]})";

TEST(RenderChainBuild, AGroupIsReadByItsName) {
  ChainEffect e({"M1", "M2", "Out"}, &kGroup);
  EXPECT_TRUE(e.errors().empty());
  Material& out = e.pass("Out");
  EXPECT_EQ(out.getTexture("tex"), e.pass("M2").passTarget(0));
  EXPECT_EQ(out.getTexture("tex")->width(), 360);
  EXPECT_FALSE(out.passTarget(0));
}

TEST(RenderChainBuild, TexValuesLoadPngsOfThePackageOnly) {
  const std::string chain = R"({"link": [{"entityName": "A", "visible": true, "input": {},
    "materialProp": {"Tex": {"lut": "textures/lut.png", "outside": "../secret.png", "absolute": "/etc/passwd",
                             "missing": "textures/none.png"}}}]})";
  std::vector<std::uint8_t> red;
  for (int i = 0; i < 3 * 2; ++i) red.insert(red.end(), {255, 0, 0, 255});
  ChainEffect e({"A"}, &chain, {}, "tone/render-chain", true, [&](const test::TempDir& dir) {
    ASSERT_TRUE(writePngUnder(dir.path(), "textures/lut.png", 3, 2, red, nullptr));
  });
  TexturePtr t = e.pass("A").getTexture("lut");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "textures/lut.png");
  EXPECT_EQ(e.scene().readPixels(*t), red);
  for (const char* p : {"outside", "absolute", "missing"})
    EXPECT_FALSE(e.pass("A").find(p)) << p;
  const auto errors = e.errors();
  ASSERT_EQ(errors.size(), 3u);  // in key order: absolute, missing, outside
  EXPECT_NE(errors[0].message.find("absolute paths are refused"), std::string::npos)
      << errors[0].message;
  EXPECT_NE(errors[2].message.find("paths with \"..\" are refused"), std::string::npos)
      << errors[2].message;
}

struct BadChain {
  std::string text;
  std::string place;
};

TEST(RenderChainBuild, DescriptionsThatCannotBeUsedBuildNothingAndLogOneError) {
  const std::vector<BadChain> cases{
      {"{\"link\": [", "line 1"},
      {R"({"link": {}})", "at link: an array"},
      {R"({"link": [{"entityName": "A", "visible": "yes"}]})", "link[0].visible"},
      {R"({"link": [{"entityName": "A", "visible": true, "input": {"tex": 3}}]})",
       "link[0].input.tex"},
      {R"({"link": [{"entityName": "A", "visible": true}, {"entityName": "B", "visible": true},
          {"entityName": "C", "visible": true, "outputSize": {"width": 1.5, "height": 2}}]})",
       "link[2].outputSize.width"},
      {R"({"link": [{"entityName": "A", "visible": true, "outputSize": {"width": 0, "height": 2}}]})",
       "link[0].outputSize.width"},
      {R"({"link": [{"entityName": "A", "visible": true, "outputSize": {"width": 8, "height": 20000}}]})",
       "link[0].outputSize.height"},
      {R"({"link": [{"entityName": "A", "visible": true, "materialProp": {"Float": {"f": "x"}}}]})",
       "link[0].materialProp.Float.f"},
      {R"({"link": [{"entityName": "A", "visible": true, "materialProp": {"Colour": {}}}]})",
       "link[0].materialProp.Colour"},
      {R"({"link": [{"entityName": "A", "visible": true, "materialProp": {"Vec2": {"v": {"x": 1}}}}]})",
       "link[0].materialProp.Vec2.v"},
      {R"({"link": [{"subLink": [{"entityName": "A", "visible": true, "subLink": []}]}]})",
       "link[0].subLink[0].subLink"},
  };
  for (const BadChain& c : cases) {
    SCOPED_TRACE(c.text);
    ChainEffect e({"A", "B", "C"}, &c.text);
    const auto errors = e.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("scripts/renderChain.json"), std::string::npos)
        << errors[0].message;
    EXPECT_NE(errors[0].message.find(c.place), std::string::npos) << errors[0].message;
    EXPECT_EQ(e.pass("A").writeCount(), 0u);
    EXPECT_TRUE(e.scene().find("A")->visible());
  }
  ChainEffect missing({"A"}, nullptr);
  ASSERT_EQ(missing.errors().size(), 1u);
  EXPECT_NE(missing.errors()[0].message.find("scripts/renderChain.json"), std::string::npos);
  ChainEffect noUtils({"A", "B", "C"}, &kThree, {}, "tone/render-chain", false);
  ASSERT_EQ(noUtils.errors().size(), 1u);
  EXPECT_NE(noUtils.errors()[0].message.find("Utils"), std::string::npos);
  EXPECT_EQ(noUtils.pass("A").writeCount(), 0u);
}

TEST(RenderChainBuild, AnUnknownTextureKindCreatesNoTexture) {
  const std::string chain = R"({"link": [
    {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "CubeTexture",
     "outputSize": {"width": 64, "height": 64}},
    {"entityName": "B", "visible": true, "input": {"tex": "A"}}]})";
  ChainEffect e({"A", "B"}, &chain);
  const auto errors = e.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("\"A\""), std::string::npos);
  EXPECT_NE(errors[0].message.find("CubeTexture"), std::string::npos);
  EXPECT_FALSE(e.pass("A").passTarget(0));
  EXPECT_FALSE(e.pass("B").getTexture("tex"));
}

}  // namespace
}  // namespace fxkit
