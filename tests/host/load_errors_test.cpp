/*
 * Loads broken packages and scenarios and checks that each failure is a LoadError whose text names
 * the file, the place in it and what was expected there. Package cases are written out or made
 * from kGood by `replace`; expectPackageLoadErrors writes each to a folder of its own and hands
 * the load to expectLoadError. The scenario test writes its texts beside a good package and calls
 * expectLoadError itself. Input at the edge of the accepted ranges is loaded too, so a check grown
 * too strict also fails.
 */
#include <gtest/gtest.h>

#include "foundation/load_error.h"
#include "host/catalog.h"
#include "host/package.h"
#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// The tests edit this text by exact match, so a change to its spacing or key order can break cases
// far from here. Positions matter as well: expected places count from 0, with Pass0 as entities[0]
// and SeekModeScript as entities[1]. The host component names its module without the ".lua" that
// the "modules" key carries.
const char* kGood = R"({
  "modules": {"scripts/S.lua": "seek_mode/splendor"},
  "materials": [{"name": "m", "params": {"iTime": 0}}],
  "entities": [
    {"name": "Pass0", "components": [{"type": "meshRenderer", "materials": ["m"]}]},
    {"name": "SeekModeScript", "components": [
      {"type": "host", "module": "scripts/S", "class": "SeekModeScript", "properties": {"curTime": 1.5}}]}
  ]
})";

// Each bad package: its text and what the message must contain (file, place, expectation).
struct BadCase {
  std::string text;
  std::string place;
  std::string expected;
};

// Runs `load` and checks that it fails with a message naming the file, the place and the
// expectation of the case.
template <class Load>
void expectLoadError(Load load, const std::filesystem::path& file, const BadCase& c) {
  // Only LoadError is caught: another kind of exception leaves this function and ends the test,
  // with the cases after it unrun.
  try {
    load();
    // Records a failure without throwing, so the remaining cases still run after a load that
    // wrongly succeeds.
    ADD_FAILURE() << "loaded: " << c.text;
  } catch (const LoadError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find(file.string()), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.place), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
}

// Each case written as a package's package.json, which must fail to load as the case says.
void expectPackageLoadErrors(const std::vector<BadCase>& cases) {
  for (const BadCase& c : cases) {
    test::TempDir dir;
    auto file = dir.write("package.json", c.text);
    // The loader gets the folder but the check gets the file, so the message has to give the path
    // of package.json itself.
    expectLoadError(
        [&] { loadPackage(dir.path(), catalogModules(), catalogPackageExtensions()); }, file, c);
  }
}

std::string replace(std::string s, const std::string& from, const std::string& to) {
  auto pos = s.find(from);
  // Only the first match is changed. When `from` is missing, the failure names it and
  // string::replace at npos then throws std::out_of_range, so an unedited package is never taken
  // for a case.
  EXPECT_NE(pos, std::string::npos) << from;
  return s.replace(pos, from.size(), to);
}

TEST(PackageLoader, LoadsTheGoodPackageAndStoredValues) {
  test::TempDir dir;
  dir.write("package.json", kGood);
  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  ASSERT_EQ(fx->controllers().size(), 1u);
  fx->start();
  // curTime starts at the stored 1.5 and the frame adds 0.5, hence 2.0. The material's own stored
  // iTime is 0, so the controller must have written it.
  fx->frame(0.5);
  // The stored curTime replaced the default before the first update.
  EXPECT_DOUBLE_EQ(*fx->scene().render().findMaterial("m")->getFloat("iTime"), 2.0);
}

TEST(PackageLoader, BadPackagesNameFilePlaceAndExpectation) {
  const std::vector<BadCase> cases = {
      {"{\n  \"entities\": [\n  }", "line 3", "valid JSON"},
      {replace(kGood, "\"entities\"", "\"entitie\""), "entitie", "known package section"},
      {"{\"modules\": {}}", "top level", "the key \"entities\""},
      {replace(kGood, "seek_mode/splendor", "seek_mode/nope"), "modules.scripts/S.lua",
       "known module id"},
      {replace(kGood, "\"class\": \"SeekModeScript\"", "\"class\": \"Other\""),
       "entities[1].components[0].class", "a class that module"},
      {replace(kGood, "\"module\": \"scripts/S\"", "\"module\": \"scripts/T\""),
       "entities[1].components[0].module", "a module path listed"},
      {replace(kGood, "\"curTime\": 1.5", "\"curTime\": \"soon\""),
       "entities[1].components[0].properties.curTime", "field \"curTime\""},
      {replace(kGood, "\"materials\": [\"m\"]", "\"materials\": [\"x\"]"),
       "entities[0].components[0].materials[0]", "material of the package"},
      {replace(kGood, "\"name\": \"Pass0\"", "\"name\": 7"), "entities[0].name", "a text"},
      {replace(kGood, "\"meshRenderer\"", "\"laser\""), "entities[0].components[0].type",
       "component type"},
      // Two cameras drawing into one name would each hold a texture the other never sees.
      {replace(kGood, "{\"type\": \"meshRenderer\", \"materials\": [\"m\"]}",
               "{\"type\": \"camera\", \"target\": \"rt\"}, {\"type\": \"camera\", \"target\": \"rt\"}"),
       "entities[0].components[1].target", "a render texture name of its own"},
      // Typos name the nearest known name.
      {replace(kGood, "\"materials\": [{", "\"materails\": [{"), "materails",
       "did you mean \"materials\"?"},
      {replace(kGood, "seek_mode/splendor", "seek_mode/splendr"), "modules.scripts/S.lua",
       "did you mean \"seek_mode/splendor\"?); `fxkit modules` lists them"},
      {replace(kGood, "\"class\": \"SeekModeScript\"", "\"class\": \"SeekModeScrpt\""),
       "entities[1].components[0].class", "did you mean \"SeekModeScript\"?"},
      {replace(kGood, "\"meshRenderer\"", "\"meshRender\""), "entities[0].components[0].type",
       "did you mean \"meshRenderer\"?"},
      {replace(kGood, "\"properties\": {\"curTime\"", "\"propertes\": {\"curTime\""),
       "entities[1].components[0].propertes", "did you mean \"properties\"?"},
  };
  expectPackageLoadErrors(cases);
}

// A camera's viewport: four fractions of its target, the rectangle inside it.
TEST(PackageLoader, CameraViewportsAreFractionsInsideTheTarget) {
  // The camera goes in after the meshRenderer and so is components[1]. `value` is pasted in as raw
  // JSON, which lets a case pass an object or a short array.
  auto withViewport = [](const std::string& value) {
    return replace(kGood, "{\"type\": \"meshRenderer\", \"materials\": [\"m\"]}",
                   "{\"type\": \"meshRenderer\", \"materials\": [\"m\"]}, {\"type\": \"camera\", "
                   "\"viewport\": " + value + "}");
  };
  const std::string at = "entities[0].components[1].viewport";
  // An error in one number names its index; a wrong shape or sum names the whole array. In [0.5,
  // 0, 0.75, 1] each number lies within 0 to 1, but x + width is 1.25, so only the sum check can
  // refuse it.
  const std::vector<BadCase> cases = {
      {withViewport("[0, 0, 1]"), at, "an array of 4 numbers x, y, width, height from 0 to 1"},
      {withViewport("[0, 0, 1, 1, 0]"), at, "an array of 4 numbers"},
      {withViewport("{\"x\": 0}"), at, "an array"},
      {withViewport("[0, 0, \"nan\", 1]"), at + "[2]", "a number"},
      {withViewport("[-0.25, 0, 0.5, 1]"), at + "[0]", "a number from 0 to 1"},
      {withViewport("[0, 0, 1.5, 1]"), at + "[2]", "a number from 0 to 1"},
      {withViewport("[0.5, 0, 0.75, 1]"), at, "x + width at most 1"},
      {withViewport("[0, 0.75, 1, 0.5]"), at, "y + height at most 1"},
  };
  expectPackageLoadErrors(cases);
  // One that reaches the far edges loads as written.
  test::TempDir dir;
  // 0.7 + 0.3 and 0.1 + 0.9 land on the limit of 1, which has to be accepted.
  dir.write("package.json", withViewport("[0.7, 0.1, 0.3, 0.9]"));
  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  const auto* cam = fx->scene().find("Pass0")->get<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->viewport, (Viewport{0.7, 0.1, 0.3, 0.9}));
}

// A camera's fixed target size: two whole numbers, only beside a target; a material's texture
// of the target's name is the target.
TEST(PackageLoader, CameraTargetSizesAreFixedSizesOfTheirTarget) {
  auto withSize = [](const std::string& camera) {
    // The inner call adds the camera as components[1]; the outer one gives material m a "table"
    // parameter naming "lut". `camera` holds only the keys after "type", so a case can leave the
    // target out.
    return replace(replace(kGood, "{\"type\": \"meshRenderer\", \"materials\": [\"m\"]}",
                           "{\"type\": \"meshRenderer\", \"materials\": [\"m\"]}, {\"type\": \"camera\", " +
                               camera + "}"),
                   "\"params\": {\"iTime\": 0}", "\"params\": {\"iTime\": 0, \"table\": \"lut\"}");
  };
  const std::string at = "entities[0].components[1].targetSize";
  // 0 and 16385 sit just outside the accepted range, one in each element, so both ends are
  // checked.
  const std::vector<BadCase> cases = {
      {withSize("\"targetSize\": [256, 1]"), at, "a camera with a \"target\" beside it"},
      {withSize("\"target\": \"lut\", \"targetSize\": [256]"), at, "an array of 2 whole numbers"},
      {withSize("\"target\": \"lut\", \"targetSize\": [0, 1]"), at + "[0]",
       "a whole number from 1 to 16384"},
      {withSize("\"target\": \"lut\", \"targetSize\": [1, 16385]"), at + "[1]",
       "a whole number from 1 to 16384"},
  };
  expectPackageLoadErrors(cases);
  test::TempDir dir;
  dir.write("package.json", withSize("\"target\": \"lut\", \"targetSize\": [256, 1]"));
  auto fx = loadPackage(dir.path(), catalogModules(), catalogPackageExtensions());
  const auto* cam = fx->scene().find("Pass0")->get<Camera>();
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(cam->renderTarget, nullptr);
  EXPECT_EQ(cam->renderTarget->width(), 256);
  EXPECT_EQ(cam->renderTarget->height(), 1);
  fx->setInputSize(40, 30);  // a fixed size does not follow the input
  EXPECT_EQ(cam->renderTarget->width(), 256);
  EXPECT_EQ(fx->scene().render().findMaterial("m")->getTexture("table"), cam->renderTarget);
}

TEST(ScenarioLoader, BadScenariosNameFilePlaceAndExpectation) {
  // Some numbers are picked for how they would convert. Kind 4294967296 is 2^32, whose low 32 bits
  // are 0, so narrowing it before the range check would turn it into 0. Seed 18446744073709551615
  // is 2^64 - 1, which becomes -1 in a signed 64-bit integer.
  const std::vector<BadCase> cases = {
      {R"({"package": "pkg", "steps": [{"frame": "soon"}]})", "steps[0].frame", "a number"},
      {R"({"package": "pkg", "steps": [{"fly": 1}]})", "steps[0]", "a step"},
      {R"({"package": "pkg", "steps": [{"event": "k"}]})", "steps[0].event", "an array"},
      {R"({"package": "pkg", "steps": [{"event": ["k", 1], "kind": "other"}]})", "steps[0].kind",
       "node-update"},
      {R"({"package": "pkg", "steps": [{"frame": 0.1, "dt": 1}]})", "steps[0].dt",
       "one of the keys"},
      {R"({"package": "pkg", "steps": [{"fram": 0.1}]})", "steps[0].fram",
       "a step key (\"fram\" is not one; did you mean \"frame\"?)"},
      {R"({"package": "pkg", "steps": [{"frames": 2, "td": 1}]})", "steps[0].td",
       "did you mean \"dt\"?"},
      {R"({"package": "nowhere", "steps": []})", "package", "package folder"},
      // A name longer than the file system allows is refused, not thrown past the loader.
      {R"({"package": ")" + std::string(300, 'p') + R"(", "steps": []})", "package",
       "package folder"},
      {R"({"package": "pkg"})", "top level", "the key \"steps\""},
      {R"({"package": "pkg", "input": {"width": -4, "height": 2}, "steps": []})", "input", "size"},
      {R"({"package": "pkg", "steps": [{"event": ["k", {"$vec3": [1, 2]}]}]})",
       "steps[0].event[1].$vec3", "3 numbers"},
      {R"({"package": "pkg", "seed": 1.5, "steps": []})", "seed", "a whole number"},
      {R"({"package": "pkg", "steps": [{"event": ["k", 1], "kind": 4294967296}]})", "steps[0].kind",
       "a whole number from -2147483648 to 2147483647"},
      {R"({"package": "pkg", "steps": [{"frame": 0.1, "frames": 2}]})", "steps[0].frames",
       "one main key per step (\"frame\" and \"frames\")"},
      {R"({"package": "pkg", "seed": "7", "steps": []})", "seed", "a number"},
      // Judged as written: one past 2^53 would round onto 2^53 as a double.
      {R"({"package": "pkg", "seed": 9007199254740993, "steps": []})", "seed",
       "a whole number from 0 to 2^53"},
      {R"({"package": "pkg", "seed": 18446744073709551615, "steps": []})", "seed",
       "a whole number from 0 to 2^53"},
      {R"({"package": "pkg", "seed": -1, "steps": []})", "seed", "a whole number from 0 to 2^53"},
  };
  for (const BadCase& c : cases) {
    test::TempDir dir;
    // "pkg" exists and holds a good package, so a case that names it fails for the mistake in its
    // scenario.
    dir.write("pkg/package.json", kGood);
    auto file = dir.write("s.json", c.text);
    expectLoadError([&] { loadScenario(file); }, file, c);
  }
  test::TempDir dir;
  dir.write("pkg/package.json", kGood);
  // 2^53 itself is the largest seed allowed, and 9007199254740992.0 still counts as a whole
  // number.
  for (const char* seed : {"9007199254740992", "9007199254740992.0", "0"})
    EXPECT_NO_THROW(loadScenario(dir.write(
        "s.json", std::string(R"({"package": "pkg", "steps": [], "seed": )") + seed + "}")))
        << seed;
}

}  // namespace
}  // namespace fxkit
