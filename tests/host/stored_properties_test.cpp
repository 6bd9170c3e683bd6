// Stored property values the class cannot use: a name it neither declares nor has a field of,
// and values its script checks against the package (the blur pyramid's texture table).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/catalog.h"
#include "host/describe.h"
#include "host/package.h"
#include "host/scenario.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

namespace fs = std::filesystem;

// A sample package copied into `dir` with `from` replaced by `to` once in its package.json.
fs::path editedPackage(const test::TempDir& dir, const std::string& package,
                       const std::string& from, const std::string& to) {
  // The copy keeps the package's folder name, which lets a scenario written into the same folder
  // refer to it by that name.
  const fs::path out = dir.path() / package;
  fs::copy(fs::path(FXKIT_SOURCE_DIR) / "packages" / package, out, fs::copy_options::recursive);
  std::ifstream in(out / "package.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Only the first occurrence is replaced. If the text is missing, the test is marked as failed
  // and the replacement is skipped, because std::string::replace throws for a position of npos.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  dir.write(package + "/package.json", text);
  return out;
}

// The loader's warnings, each without the package file's own path.
std::vector<std::string> loadWarnings(const fs::path& pkg) {
  // Uses the default load options. The returned effect holds the warnings, so it has to live until
  // they are copied.
  auto fx = loadPackage(pkg, catalogModules(), catalogPackageExtensions());
  std::vector<std::string> out;
  const std::string file = (pkg / "package.json").string() + ": ";
  // The temporary folder differs from run to run, so the path is cut off to let the cases compare
  // exact text. A warning that doesn't start with it is kept whole.
  for (std::string w : fx->warnings) out.push_back(w.starts_with(file) ? w.substr(file.size()) : w);
  return out;
}

TEST(StoredProperties, ANameTheClassCannotUseIsWarnedWithTheNearestName) {
  // One edit of a sample package and the complete list of warnings it must cause; an empty list
  // means that the edited package loads without any.
  struct Case {
    const char* package;
    const char* from;
    const char* to;
    std::vector<std::string> warnings;
  };
  // Swapping two letters, as in "bezier_tpm", is near enough for a suggestion, while "zzz" gets
  // none. For the pyramid, raising renderTextureNum from 3 to 5 asks for midTex1 to midTex5, and
  // the warning names midTex4, the first one absent. Lowering it to 2 leaves midTex3 unused in the
  // table, which isn't warned about.
  const Case cases[] = {
      {"vignette",
       "\"bezier_tmp\"",
       "\"bezier_tpm\"",
       {"at entities[2].components[0].properties.bezier_tpm: class \"SeekModeScript\" has no "
        "property or field \"bezier_tpm\"; did you mean \"bezier_tmp\"? (accepted)"}},
      {"black-white",
       "\"white\"",
       "\"whit\"",
       {"at entities[1].components[1].properties.whit: class \"Lscript\" has no property or "
        "field \"whit\"; did you mean \"white\"? (accepted)"}},
      // Noise version 2 declares nothing; its fields (a stored seed, say) still take values.
      {"noise-v2",
       "\"class\": \"SeekModeScript\"",
       "\"class\": \"SeekModeScript\", \"properties\": {\"sead\": 0.5, \"seed\": 0.5}",
       {"at entities[2].components[0].properties.sead: class \"SeekModeScript\" has no "
        "property or field \"sead\"; did you mean \"seed\"? (accepted)"}},
      {"shadows-highlights-v2",
       "\"ratio\"",
       "\"zzz\"",
       {"at entities[5].components[1].properties.zzz: class \"SeekModeScript\" has no property "
        "or field \"zzz\" (accepted)"}},
      // The blur pyramid takes "midTex1" to "midTex<renderTextureNum>" from its table.
      {"shadows-highlights-v2",
       "\"renderTextureNum\": 3",
       "\"renderTextureNum\": 5",
       {"at entities[5].components[1]: class \"SeekModeScript\": renderTextureNum 5 is larger "
        "than the entity's table, which has no \"midTex4\""}},
      {"shadows-highlights-v2",
       "\"midTex2\": {\"$texture\": \"midTex2\"}",
       "\"midTex2\": 2",
       {"at entities[5].components[1]: class \"SeekModeScript\": the table's \"midTex2\" is not "
        "a render texture of the package"}},
      {"shadows-highlights-v2",
       "\"midTex2\": {\"$texture\": \"midTex2\"}",
       "\"midTex2\": {\"$texture\": \"midTex9\"}",
       {"at entities[5].components[1]: class \"SeekModeScript\": the table's \"midTex2\" is not "
        "a render texture of the package"}},
      {"shadows-highlights-v2", "\"renderTextureNum\": 3", "\"renderTextureNum\": 2", {}},
  };
  for (const Case& c : cases) {
    // A new folder for each case is necessary: several cases edit the same package, and the
    // recursive copy has no overwrite option, so it would fail on files already there.
    test::TempDir dir;
    EXPECT_EQ(loadWarnings(editedPackage(dir, c.package, c.from, c.to)), c.warnings)
        << c.package << " " << c.to;
  }
  // Unedited packages must load with no warnings, which shows that the ones above come from the
  // edits alone.
  for (const char* package : {"vignette", "black-white", "shadows-highlights-v2", "clarity",
                              "contrast-v1", "tone-temperature-v3", "cutout-brush"})
    EXPECT_EQ(loadWarnings(fs::path(FXKIT_SOURCE_DIR) / "packages" / package),
              std::vector<std::string>{})
        << package;
}

TEST(StoredProperties, WarningsReachDescribeAndTheRunsCount) {
  test::TempDir dir;
  // The same edit as the first case above, now followed through the two places where a user would
  // see its warning.
  const fs::path pkg = editedPackage(dir, "vignette", "\"bezier_tmp\"", "\"bezier_tpm\"");
  std::ostringstream text;
  describePackage(pkg, text, false);
  // Here the package file's path stays in the text, unlike in loadWarnings, and the line is
  // indented by two spaces.
  EXPECT_NE(text.str().find("  warning " + (pkg / "package.json").string() +
                            ": at entities[2].components[0].properties.bezier_tpm: "),
            std::string::npos)
      << text.str();

  // The package name is resolved from the scenario's own folder, where the edited copy lies.
  auto file = dir.write("s.json", "{\"package\": \"vignette\", \"steps\": [{\"frame\": 0.1}]}");
  Scenario s = loadScenario(file);
  std::ostringstream warnings, trace;
  // Warnings go to a stream of their own, apart from the trace.
  runScenario(s, trace, true, &warnings);
  // The count is read after the run: the one bad name is counted once, with loading and a frame
  // both done.
  EXPECT_EQ(s.settings.warnings.count(), 1u);
  EXPECT_NE(warnings.str().find("did you mean \"bezier_tmp\"?"), std::string::npos)
      << warnings.str();
}

// The blur pyramid's editor properties are declared with their types.
TEST(StoredProperties, BlurPyramidDeclaresItsEditorProperties) {
  // The JSON form is read back and flattened to "name:type" strings, so that a failure prints a
  // short list. Controllers of other classes are skipped.
  std::ostringstream json;
  describePackage(fs::path(FXKIT_SOURCE_DIR) / "packages/shadows-highlights-v2", json, true);
  const Json d = Json::parse(json.str());
  std::vector<std::string> fields;
  for (const auto& c : d["controllers"])
    if (c["class"] == "SeekModeScript")
      for (const auto& f : c["annotations"]["fields"])
        fields.push_back(f["name"].get<std::string>() + ":" + f["type"].get<std::string>());
  // The order is compared too, so moving a declaration fails this test just as renaming it or
  // changing its type does.
  EXPECT_EQ(fields,
            (std::vector<std::string>{"renderTextureNum:int", "windowSize:int", "blurSize:number",
                                      "autoPlay:boolean", "playTime:number", "ratio:number"}));
}

}  // namespace
}  // namespace fxkit
