/*
 * Checks how a material's shader name is turned into source files under the package's shaders
 * folder, and how bad files there stop the load. Each test writes a small package into a temporary
 * folder and loads it with the full catalog. The first then compares the loaded program and both
 * forms of the package description, text and JSON. The second expects an error that gives the
 * package file, the material's place in it and the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/catalog.h"
#include "host/describe.h"
#include "host/package.h"
#include "support/load_error.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// Takes the inside of the list, without its brackets. With no entities, the materials are the only
// content a load can object to.
std::string packageWith(const std::string& materials) {
  return R"({"materials": [)" + materials + R"(], "entities": []})";
}

// "blit" is a CPU shader of the engine's; the others are not.
TEST(ShaderSources, DescribeSaysWhereEachMaterialsShaderComesFrom) {
  test::TempDir dir;
  // The six materials cover a CPU shader with a package fragment beside it, a full pair used by
  // two materials, a fragment alone, a name with no files, and no shader name at all.
  dir.write("package.json", packageWith(R"(
    {"name": "copy", "shader": "blit"}, {"name": "glow", "shader": "glow"},
    {"name": "glow2", "shader": "glow"}, {"name": "tint", "shader": "tint"},
    {"name": "lost", "shader": "lost"}, {"name": "plain"})"));
  dir.write("shaders/blit.frag", "copy frag");
  dir.write("shaders/glow.vert", "glow vert");
  dir.write("shaders/glow.frag", "glow frag");
  dir.write("shaders/tint.frag", "tint frag");

  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  // The program holds the text of the files, not their paths, so the contents written above are
  // compared directly.
  const Program* glow = fx->scene().render().findProgram("glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->sources().vertex->text, "glow vert");
  EXPECT_EQ(glow->sources().fragment->text, "glow frag");

  std::ostringstream text, json;
  describePackage(dir.path(), text, false);
  for (const char* want :
       {"  material \"copy\" shader \"blit\": CPU shader and package sources shaders/blit.frag "
        "with the engine's full-screen vertex shader\n",
        "  material \"glow\" shader \"glow\": package sources shaders/glow.vert, shaders/glow.frag\n",
        "  material \"glow2\" shader \"glow\": package sources shaders/glow.vert, shaders/glow.frag\n",
        "  material \"lost\" shader \"lost\": none\n", "  material \"plain\" shader \"\": none\n"})
    EXPECT_NE(text.str().find(want), std::string::npos) << want << text.str();

  describePackage(dir.path(), json, true);
  const Json ms = Json::parse(json.str())["materials"];
  ASSERT_EQ(ms.size(), 6u);
  // Entries keep the package's order, so ms[0] is "copy" and ms[4] is "lost". A null vertex marks
  // the stage that the engine's full-screen shader fills.
  EXPECT_EQ(ms[0], Json::parse(R"({"name": "copy", "shader": "blit", "cpuShader": true,
                                   "sources": {"vertex": null, "fragment": "shaders/blit.frag"}})"));
  EXPECT_EQ(ms[1]["sources"], Json::parse(R"({"vertex": "shaders/glow.vert", "fragment": "shaders/glow.frag"})"));
  EXPECT_EQ(ms[1]["cpuShader"], false);
  // Comparing the whole object also proves that "sources" is left out when there are none, rather
  // than written with two nulls.
  EXPECT_EQ(ms[4], Json::parse(R"({"name": "lost", "shader": "lost", "cpuShader": false})"));
}

TEST(ShaderSources, ASourceOutsideTheRootOrUnreadableIsRefusedNamingTheFile) {
  // The package is the pkg folder inside this one, which puts secret.frag beside the package root
  // and not within it.
  test::TempDir outside;
  const fs::path secret = outside.write("secret.frag", "not the package's");
  struct Case {
    std::string shader;
    std::string expected;
  };
  const Case cases[] = {
      {"../escape", "asset \"shaders/../escape.vert\": paths with \"..\" are refused"},
      {"linked", "asset \"shaders/linked.frag\": paths that leave the package root are refused"},
      {"folder", "asset \"shaders/folder.frag\": a folder, not a file"},
      {"half", "a fragment shader " + (outside.path() / "pkg/shaders/half.frag").string() +
                   " beside the vertex shader " + (outside.path() / "pkg/shaders/half.vert").string()},
  };
  // These files serve all four cases; only package.json is rewritten in the loop. There is no
  // half.frag, so that case has a vertex shader without its partner.
  const fs::path pkg = outside.path() / "pkg";
  outside.write("pkg/shaders/half.vert", "vertex alone");
  fs::create_directories(pkg / "shaders/folder.frag");
  fs::create_symlink(secret, pkg / "shaders/linked.frag");
  for (const Case& c : cases) {
    const fs::path file =
        outside.write("pkg/package.json", packageWith(R"({"name": "m", "shader": ")" + c.shader + "\"}"));
    const std::string msg =
        test::loadError([&] { loadPackage(pkg, catalogModules(), catalogPackageExtensions()); });
    // The place and the reason are searched for separately, so text between them doesn't matter.
    EXPECT_NE(msg.find(file.string() + ": at materials[0].shader: "), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << c.shader << ": " << msg;
  }
}

}  // namespace
}  // namespace fxkit
