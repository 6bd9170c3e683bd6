// The render-chain controller on a package: targets, inputs, visibility, fixed values, the
// log lines, and descriptions that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/png_file.h"
#include "tone/render_chain_reader.h"
#include "tone/chain_fixture.h"

namespace fxkit {
namespace {

using test::ChainEffect;

// A straight chain in which a pass reads the one before it by entity name, and "INPUT0" stands for
// the effect's input picture. C asks for a texture too, but as the last pass it draws to the
// output.
const std::string kThree = R"({"link": [
  {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "B", "visible": true, "input": {"tex": "A"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "C", "visible": true, "input": {"tex": "B"}, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}}]})";

// Without sharing, the two passes before the last need a texture apiece. The numbers run against
// the pass order here: A draws into number 2 and B into number 1. The test checks the same plan
// four ways, through the log, the pass targets, the wired inputs and the recorded operations, so a
// change to slot numbering has to be carried through all of them.
TEST(RenderChainBuild, ThreePassesRenderThroughTwoTexturesToTheOutput) {
  ChainEffect e({"A", "B", "C"}, &kThree);
  EXPECT_TRUE(e.errors().empty());
  const std::string sep(76, '-');
  // The log lines put a space before the slot number, as in "__tmp_rt_ 2", while the texture
  // itself is named "__tmp_rt_2". Code that looks a texture up needs the second form.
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
  // Textures are created in slot order, not in the order in which passes use them. The kind
  // differs too: slot 1 is offscreen and slot 2, used by the first pass, is screen.
  EXPECT_EQ(e.ops("renderTexture"),
            (std::vector<std::string>{"texture=__tmp_rt_1 width=720 height=1280 kind=offscreen",
                                      "texture=__tmp_rt_2 width=720 height=1280 kind=screen"}));
  EXPECT_EQ(e.ops("target"),
            (std::vector<std::string>{"entity=A material=m_A pass=0 texture=__tmp_rt_2",
                                      "entity=B material=m_B pass=0 texture=__tmp_rt_1",
                                      "entity=C material=m_C pass=0 texture=null"}));
}

// Sharing is switched on for the chain and again on the passes. D's second input, "A.input.tex",
// is a pass-through: it asks for what A reads, not for what A draws.
const std::string kFourShared = R"({"isUseRTShare": true, "link": [
  {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "B", "visible": true, "input": {"tex": "A"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "C", "visible": true, "input": {"tex": "B"}, "RTShare": true, "renderTextureType": "RenderTexture",
   "outputSize": {"width": 720, "height": 1280}},
  {"entityName": "D", "visible": true, "input": {"tex": "C", "orig": "A.input.tex"}, "RTShare": true,
   "renderTextureType": "RenderTexture", "outputSize": {"width": 720, "height": 1280}}]})";

// The plan is easiest to follow backwards: D must end on the output, so C takes the temporary
// texture, B the output and A the temporary one again. A pass therefore does not read the texture
// it is drawing into, and four passes need one extra texture where an unshared chain of three
// needs two.
TEST(RenderChainBuild, SharedPassesPingPongThroughTheOutputTexture) {
  ChainEffect e({"A", "B", "C", "D"}, &kFourShared);
  // B and D on the output, A and C on the one texture created.
  EXPECT_EQ(e.ops("renderTexture"),
            (std::vector<std::string>{"texture=__tmp_rt_1 width=720 height=1280 kind=offscreen"}));
  // An empty target means the output, so B draws there although it is not the last pass.
  EXPECT_FALSE(e.pass("B").passTarget(0));
  EXPECT_FALSE(e.pass("D").passTarget(0));
  EXPECT_EQ(e.pass("A").passTarget(0)->name(), "__tmp_rt_1");
  EXPECT_EQ(e.pass("C").passTarget(0)->name(), "__tmp_rt_1");
  // A pass that reads an output pass is given the package's output texture.
  EXPECT_EQ(e.pass("C").getTexture("tex")->name(), "rt/outputTex.rt");
  EXPECT_EQ(e.pass("D").getTexture("tex")->name(), "__tmp_rt_1");
  // The pass-through resolves to the photo. Had it been read as plain "A", D would get __tmp_rt_1,
  // which C has overwritten by then.
  EXPECT_EQ(e.pass("D").getTexture("orig"), e.photo);
}

// H is hidden and carries one value of the five numeric property types, Ghost has no entity in the
// scene, and B has a null input beside a real one. B also gives no output size, which the last
// pass can do without.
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
  // Ghost is kept out of the entity list so that its lookup fails.
  ChainEffect e({"A", "H", "B"}, &kHiddenAndMissing);
  EXPECT_FALSE(e.scene().find("H")->visible());
  EXPECT_TRUE(e.scene().find("A")->visible());
  Material& h = e.pass("H");
  // A hidden pass gets no target and no input, so its empty target does not mean that it draws to
  // the output. Its fixed values are still written, as the checks below show.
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
  // find() asks whether the property exists at all, which is stricter than an empty texture: a
  // null input must not be written.
  EXPECT_FALSE(e.pass("B").find("none"));
}

// Inside the group, "subLinkInput.src" leads through the group's own input table to "INPUT0".
// Outside it, Out reads the group by the name "G" and can still reach a member directly, as in
// "M1.input.tex".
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
  // The group's name stands for its last member, so "G" gives what M2 drew.
  EXPECT_EQ(out.getTexture("tex"), e.pass("M2").passTarget(0));
  // The width 360 is the size M2 asked for, which shows that the name did not resolve to the
  // output or to the photo.
  EXPECT_EQ(out.getTexture("tex")->width(), 360);
  EXPECT_FALSE(out.passTarget(0));
}

TEST(RenderChainBuild, TexValuesLoadPngsOfThePackageOnly) {
  const std::string chain = R"({"link": [{"entityName": "A", "visible": true, "input": {},
    "materialProp": {"Tex": {"lut": "textures/lut.png", "outside": "../secret.png", "absolute": "/etc/passwd",
                             "missing": "textures/none.png"}}}]})";
  // Six opaque red pixels in RGBA order, 24 bytes, matching the 3 x 2 file written below so that
  // the pixels read back can be compared whole.
  std::vector<std::uint8_t> red;
  for (int i = 0; i < 3 * 2; ++i) red.insert(red.end(), {255, 0, 0, 255});
  // The callback puts the file into the package directory, which only the fixture knows. The
  // ASSERT inside it returns from the lambda alone, so the test body goes on and fails at the
  // texture check.
  ChainEffect e({"A"}, &chain, {}, "tone/render-chain", true, [&](const test::TempDir& dir) {
    ASSERT_TRUE(writePngUnder(dir.path(), "textures/lut.png", 3, 2, red, nullptr));
  });
  TexturePtr t = e.pass("A").getTexture("lut");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "textures/lut.png");
  EXPECT_EQ(e.scene().render().readPixels(*t), red);
  // A refused or missing file leaves no property behind, not even an empty one, and does not stop
  // the valid "lut" entry from loading.
  for (const char* p : {"outside", "absolute", "missing"})
    EXPECT_FALSE(e.pass("A").find(p)) << p;
  const auto errors = e.errors();
  // The count must be checked before the indexed reads. The order is alphabetical, not that of the
  // description, where "outside" comes first.
  ASSERT_EQ(errors.size(), 3u);  // in key order: absolute, missing, outside
  EXPECT_NE(errors[0].message.find("absolute paths are refused"), std::string::npos)
      << errors[0].message;
  EXPECT_NE(errors[2].message.find("paths with \"..\" are refused"), std::string::npos)
      << errors[2].message;
}

// A faulty text and a fragment of the message that has to point at it. The text is a whole
// description in one test and a single link entry in another.
struct BadChain {
  std::string text;
  std::string place;
};

// Every fault is logged once and heard once, the same message naming the file and the place.
void expectOneFault(const ChainEffect& e, const std::string& place) {
  const auto errors = e.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("scripts/renderChain.json"), std::string::npos)
      << errors[0].message;
  EXPECT_NE(errors[0].message.find(place), std::string::npos) << errors[0].message;
  // Comparing the whole list shows two things at once: the listener got the logged message word
  // for word, and it got nothing else.
  EXPECT_EQ(e.heard, std::vector<std::string>{errors[0].message});
}

// Builds a description with n entries that share one entity, so that chain length can be tested
// without creating that many entities. The passes have no inputs and 1 x 1 textures. A comma goes
// before all entries but the first, which keeps the text valid JSON for n = 0 as well.
std::string manyPasses(std::size_t n) {
  std::string link;
  for (std::size_t i = 0; i < n; ++i)
    link += std::string(i ? "," : "") +
            R"({"entityName": "A", "visible": true, "renderTextureType": "RenderTexture",
                "outputSize": {"width": 1, "height": 1}})";
  return R"({"link": [)" + link + "]}";
}

// A fault in the description as a whole stops the build before it touches the scene, unlike a
// fault in one pass, which costs only that pass. The places are matched as fragments, so the
// wording around them may change. In the last case the index is zero-based: link[1024] is entry
// number 1025, the first one over the limit.
TEST(RenderChainBuild, DescriptionsThatCannotBeReadBuildNothingAndAreHeard) {
  const std::vector<BadChain> cases{
      {"{\"link\": [", "line 1"},
      {"[]", "at top level: an object"},
      {R"({"link": {}})", "at link: an array"},
      {R"({"isUseRTShare": "yes", "link": []})", "at isUseRTShare"},
      {manyPasses(kMaxChainPasses + 1), "at link[1024]: at most 1024 entries"},
  };
  for (const BadChain& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    ChainEffect e({"A", "B", "C"}, &c.text);
    expectOneFault(e, c.place);
    // No material write and an untouched visible flag show that nothing was half built.
    EXPECT_EQ(e.pass("A").writeCount(), 0u);
    EXPECT_TRUE(e.scene().find("A")->visible());
  }
  // Exactly the limit still builds, which pins the boundary from both sides.
  const std::string most = manyPasses(kMaxChainPasses);
  EXPECT_TRUE(ChainEffect({"A"}, &most).errors().empty());
  // A null description leaves the file out of the package, so the fault is about the asset and not
  // about its content.
  ChainEffect missing({"A"}, nullptr);
  expectOneFault(missing, "asset \"scripts/renderChain.json\"");
  // The chain is valid here; the final false leaves out the "Utils" module, and that alone must
  // stop the build.
  ChainEffect noUtils({"A", "B", "C"}, &kThree, {}, "tone/render-chain", false);
  ASSERT_EQ(noUtils.errors().size(), 1u);
  EXPECT_NE(noUtils.errors()[0].message.find("no module \"Utils\""), std::string::npos);
  EXPECT_EQ(noUtils.heard, std::vector<std::string>{noUtils.errors()[0].message});
  EXPECT_EQ(noUtils.pass("A").writeCount(), 0u);
}

// B between A and C, which reads A: a B that cannot be built is left out, and A and C are
// built as the two-pass chain they make.
TEST(RenderChainBuild, APassThatCannotBeBuiltIsLeftOutAndTheRestBuilt) {
  // These texts go in as the second link entry, hence link[1] in the places. They cover wrong
  // types, sizes that are fractional, zero or too large, a vector without its y, a missing name,
  // an entry that is no object, and a fault inside a group, which is reported at the member and
  // not at the group.
  const std::vector<BadChain> cases{
      {R"({"entityName": "B", "visible": "yes"})", "link[1].visible"},
      {R"({"entityName": "B", "visible": true, "input": {"tex": 3}})", "link[1].input.tex"},
      {R"({"entityName": "B", "outputSize": {"width": 1.5, "height": 2}})", "link[1].outputSize.width"},
      {R"({"entityName": "B", "outputSize": {"width": 0, "height": 2}})", "link[1].outputSize.width"},
      {R"({"entityName": "B", "outputSize": {"width": 8, "height": 20000}})", "link[1].outputSize.height"},
      {R"({"entityName": "B", "materialProp": {"Float": {"f": "x"}}})", "link[1].materialProp.Float.f"},
      {R"({"entityName": "B", "materialProp": {"Vec2": {"v": {"x": 1}}}})", "link[1].materialProp.Vec2.v"},
      {R"({"visible": true, "input": {"tex": "A"}})", "at link[1]: the key \"entityName\""},
      {"7", "at link[1]: an object"},
      {R"({"subLink": [{"entityName": "B", "visible": 1}]})", "link[1].subLink[0].visible"},
  };
  for (const BadChain& c : cases) {
    SCOPED_TRACE(c.text);
    // C reads A and not B, so leaving B out breaks no input and the remaining two passes can be
    // checked as a complete chain.
    const std::string chain = R"({"link": [
      {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
       "outputSize": {"width": 64, "height": 64}},)" + c.text + R"(,
      {"entityName": "C", "visible": true, "input": {"tex": "A"}}]})";
    ChainEffect e({"A", "B", "C"}, &chain);
    expectOneFault(e, c.place);
    EXPECT_NE(e.errors()[0].message.find("the pass is left out"), std::string::npos);
    EXPECT_EQ(e.pass("B").writeCount(), 0u);
    EXPECT_FALSE(e.pass("C").passTarget(0));
    // Without this check the comparison below would also hold if both textures were empty.
    ASSERT_TRUE(e.pass("A").passTarget(0));
    EXPECT_EQ(e.pass("C").getTexture("tex"), e.pass("A").passTarget(0));
  }
}

TEST(RenderChainBuild, WhatTheReaderDoesNotUseIsWarnedAndTheChainBuilt) {
  // Holds six things the reader does not use, at different depths: version, comment, depth,
  // Colour, the z of a Vec2 and a group inside a group. The null values of output and RTShare on C
  // are not among them and raise no warning.
  const std::string chain = R"({"version": 2, "link": [
    {"entityName": "A", "comment": "first", "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
     "outputSize": {"width": 64, "height": 64, "depth": 1},
     "materialProp": {"Colour": {"c": 1}, "Vec2": {"v": {"x": 1, "y": 2, "z": 3}}}},
    {"subLinkName": "G", "subLink": [
      {"entityName": "B", "visible": true, "input": {"tex": "A"}, "renderTextureType": null,
       "outputSize": {"width": 64, "height": 64}, "subLink": [{"entityName": "X", "visible": true}]}]},
    {"entityName": "C", "visible": true, "input": {"tex": "G", "orig": "A"}, "output": null, "RTShare": null}]})";
  ChainEffect e({"A", "B", "C"}, &chain);
  std::vector<std::string> warnings;
  for (const LogRecord& r : e.atLevel(LogLevel::Warning)) warnings.push_back(r.message);
  const std::string file = "scripts/renderChain.json: at ";
  const std::string ignored = ": a key the render chain does not read";
  ASSERT_EQ(warnings.size(), 6u) << ::testing::PrintToString(warnings);
  // A result of 0 from find() means that the message starts with this text; what follows it is
  // left open.
  EXPECT_EQ(warnings[0].find(file + "version" + ignored), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].find(file + "link[0].comment" + ignored), 0u) << warnings[1];
  EXPECT_EQ(warnings[2].find(file + "link[0].outputSize.depth" + ignored), 0u) << warnings[2];
  EXPECT_EQ(warnings[3].find(file + "link[0].materialProp.Colour" + ignored), 0u) << warnings[3];
  EXPECT_EQ(warnings[4].find(file + "link[0].materialProp.Vec2.v.z" + ignored), 0u) << warnings[4];
  EXPECT_EQ(warnings[5], file + "link[1].subLink[0].subLink: a group inside a group is not "
                                "expanded; the member is read as a pass");
  // B needs a texture and has no type: named with its place and the missing key.
  const auto errors = e.errors();
  // B's renderTextureType is written as null, and the message shows that null is treated as a
  // missing key.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message,
            file + "link[1].subLink[0]: pass \"B\" needs a texture of its own and has no "
                   "renderTextureType (the key is missing); it gets no texture");
  // The listener hears warnings as well as errors: six and one make seven.
  EXPECT_EQ(e.heard.size(), warnings.size() + errors.size());
  // A pass without "visible" is visible; the rest of the chain is built.
  EXPECT_TRUE(e.scene().find("A")->visible());
  EXPECT_EQ(e.pass("A").getVec2("v"), (Vec2{1, 2}));
  EXPECT_EQ(e.pass("C").getTexture("orig"), e.pass("A").passTarget(0));
  // Both targets are empty for different reasons: C is the last pass and draws to the output,
  // while B was refused a texture.
  EXPECT_FALSE(e.pass("C").passTarget(0));
  EXPECT_FALSE(e.pass("B").passTarget(0));
}

TEST(RenderChainBuild, APackageAssetThatGivesNoTextureIsHeard) {
  // No stored inputTexture while a pass reads "INPUT0": every such input is unwired.
  const std::string reads = R"({"link": [{"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}}]})";
  {
    // The callback rewrites package.json with the stored property removed. The search text has to
    // match the fixture's JSON exactly: if it is not found, replace() throws std::out_of_range
    // instead of letting the test run on an unchanged package.
    ChainEffect e({"A"}, &reads, {}, "tone/render-chain", true, [](const test::TempDir& dir) {
      std::string pkg = test::chainPackageJson({"A"}, "tone/render-chain", true);
      const std::string stored = R"("properties": {"inputTexture": {"$texture": "#photo"}})";
      pkg.replace(pkg.find(stored), stored.size(), R"("properties": {})");
      dir.write("package.json", pkg);
    });
    ASSERT_EQ(e.heard.size(), 1u);
    EXPECT_EQ(e.heard[0],
              "entity \"graphBuild\": no stored inputTexture ({\"$texture\": NAME}): every "
              "\"INPUT0\" input is left unwired");
    EXPECT_FALSE(e.pass("A").getTexture("tex"));
  }
  // A stored inputTexture that names no texture, and a missing "Tex" file.
  const std::string chain = R"({"link": [{"entityName": "A", "visible": true, "input": {"tex": "INPUT0"},
    "materialProp": {"Tex": {"lut": "textures/none.png"}}}]})";
  // Two independent faults in one package: the texture name is changed to one nobody publishes,
  // and the "Tex" file does not exist. Both must be heard, in this order, so the first does not
  // hide the second. The 6 is the length of "#photo".
  ChainEffect e({"A"}, &chain, {}, "tone/render-chain", true, [](const test::TempDir& dir) {
    std::string pkg = test::chainPackageJson({"A"}, "tone/render-chain", true);
    pkg.replace(pkg.find("#photo"), 6, "#nothing");
    dir.write("package.json", pkg);
  });
  ASSERT_EQ(e.heard.size(), 2u);
  EXPECT_EQ(e.heard[0],
            "entity \"graphBuild\": inputTexture: no shared texture \"#nothing\" in the effect");
  EXPECT_NE(e.heard[1].find("\"textures/none.png\""), std::string::npos) << e.heard[1];
  // Named relative to the package, never by full path.
  EXPECT_EQ(e.heard[1].find(e.dir.path().string()), std::string::npos) << e.heard[1];
}

// The type is a readable string but not a supported kind, so the pass stays in the chain without a
// target and no other kind is used in its place. B then has nothing to read and its input stays
// empty, and this adds no second error.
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

// A slot whose name the package already gave (a camera's target here) is refused: the camera
// keeps its texture and the pass gets none.
TEST(RenderChainBuild, ASlotWhoseNameIsTakenCreatesNoTexture) {
  const std::string chain = R"({"link": [
    {"entityName": "A", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
     "outputSize": {"width": 64, "height": 64}},
    {"entityName": "B", "visible": true, "input": {"tex": "A"}}]})";
  // The effect is loaded by hand because the test needs a second camera in the package and has to
  // look at the scene between loading and starting.
  std::string package = test::chainPackageJson({"A", "B"}, "tone/render-chain", true);
  const std::string camera = R"({"type": "camera", "target": "rt/outputTex.rt"})";
  package.replace(package.find(camera), camera.size(),
                  camera + R"(, {"type": "camera", "target": "__tmp_rt_1"})");
  test::TempDir dir;
  dir.write("package.json", package);
  dir.write("scripts/renderChain.json", chain);
  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  Scene& scene = fx->scene();
  // The logger keeps a pointer to this local sink, which is destroyed before fx, so it has to be
  // removed at the end of the test.
  CapturingSink log;
  scene.logger().addSink(&log);
  // The photo has to be published before start(), or the package's stored inputTexture would name
  // nothing and add an error of its own.
  scene.publishTexture("#photo", scene.render().textures().create({.name = "photo", .width = 8, .height = 8}));
  // Taken before start(), while the camera is the only owner of the name; the same pointer
  // afterwards proves that the build did not replace the texture.
  const TexturePtr cameraTarget = scene.render().renderTextures().find("__tmp_rt_1");
  fx->start();
  std::vector<std::string> errors;
  for (const LogRecord& r : log.records)
    if (r.level == LogLevel::Error) errors.push_back(r.message);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(
                "pass \"A\" would take the render texture \"__tmp_rt_1\", a name the package "
                "already gave; it gets no texture"),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(scene.render().renderTextures().find("__tmp_rt_1"), cameraTarget);
  // The pass asked for 64 x 64, so a width equal to the input's shows that the camera's texture
  // was not resized either.
  EXPECT_EQ(cameraTarget->width(), scene.inputWidth());
  EXPECT_FALSE(fx->scene().render().findMaterial("m_A")->passTarget(0));
  fx->destroy();
  scene.logger().removeSink(&log);
}

// Passes of one entity, each reading the one before: every input is written once, however
// many earlier passes share the name.
TEST(RenderChainBuild, EveryInputIsWiredOnceWhenPassesShareAName) {
  // With one write per earlier pass of the same name, 10 passes would make 1 + (1 + 2 + ... + 9) =
  // 46 writes instead of 10. At 400 the gap is 79,801 against 400, so repeated work cannot go
  // unnoticed.
  for (std::size_t n : {10u, 400u}) {
    std::string link;
    for (std::size_t i = 0; i < n; ++i)
      link += std::string(i ? "," : "") + R"({"entityName": "P", "visible": true, "RTShare": true,
        "renderTextureType": "RenderTexture", "outputSize": {"width": 4, "height": 4}, "input": {"tex": ")" +
              (i ? "P" : "INPUT0") + "\"}}";
    const std::string chain = R"({"isUseRTShare": true, "link": [)" + link + "]}";
    ChainEffect e({"P"}, &chain);
    EXPECT_TRUE(e.errors().empty());
    std::size_t writes = 0;
    // The space after "tex" keeps out parameters whose names merely begin with it. The comparison
    // adds 1 for a match and 0 otherwise.
    for (const std::string& op : e.ops("material")) writes += op.find("param=tex ") != std::string::npos;
    EXPECT_EQ(writes, n);
  }
}

// A pass-through naming a pass of its own name: each match replaces the source in turn, so
// the pass itself, matched last, keeps what the match before it gave.
TEST(RenderChainBuild, APassThroughMatchingItsOwnPassTakesWhatTheMatchBeforeGave) {
  // "P.input.tex" matches both passes. The first match gives the second pass the source "INPUT0";
  // the second match is the pass itself, whose source is by then "INPUT0", so it stays that way.
  const std::string chain = R"({"link": [
    {"entityName": "P", "visible": true, "input": {"tex": "INPUT0"}, "renderTextureType": "RenderTexture",
     "outputSize": {"width": 4, "height": 4}},
    {"entityName": "P", "visible": true, "input": {"tex": "P.input.tex"}}]})";
  ChainEffect e({"P"}, &chain);
  EXPECT_TRUE(e.errors().empty());
  // Both passes read "INPUT0": the second does not refer to itself and stay unwired.
  std::vector<std::string> wired;
  for (const std::string& op : e.ops("material"))
    if (op.find("param=tex ") != std::string::npos) wired.push_back(op);
  const std::string photo = "entity=P material=m_P param=tex type=texture value=photo";
  // The operations are compared because both passes write the same material: reading the texture
  // back would show only the last write and hide an unwired pass.
  EXPECT_EQ(wired, (std::vector<std::string>{photo, photo}));
}

}  // namespace
}  // namespace fxkit
