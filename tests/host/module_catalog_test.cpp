// fxkit modules: the catalog listing, and docs/packages.md agreeing with it.
#include "host/module_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "host/catalog.h"

namespace fxkit {
namespace {

// The path starts from a macro fixed at build time, so the working directory does not matter. An
// unreadable file gives an empty text, which the test below reports as a missing begin marker.
std::string packagesDoc() {
  std::ifstream in(std::string(FXKIT_SOURCE_DIR) + "/docs/packages.md");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ModuleCatalog, ListsEveryModuleOnceWithItsFamilyAndKind) {
  const Json list = modulesJson();
  std::set<std::string> listed;
  // insert().second is false for an id already in the set, so a module listed twice fails here;
  // the set comparison below could not see it.
  for (const Json& m : list)
    EXPECT_TRUE(listed.insert(m["module"].get<std::string>()).second) << m["module"];
  const auto ids = catalogModules().ids();
  // Equality works in both directions: a catalog id missing from the listing fails, and so does a
  // listed id the catalog lacks.
  EXPECT_EQ(listed, std::set<std::string>(ids.begin(), ids.end()));
  // An id that is not in the list yields a null Json.
  auto entry = [&](const std::string& id) {
    for (const Json& m : list)
      if (m["module"] == id) return m;
    return Json();
  };
  EXPECT_EQ(entry("face/makeup-lips")["kind"], "legacy");
  EXPECT_EQ(entry("face/makeup-lips")["family"], "face");
  EXPECT_EQ(entry("colour/tone-temperature-data")["kind"], "data");
  const Json combined = entry("tone/combined-adjustment");
  EXPECT_EQ(combined["family"], "tone");
  EXPECT_EQ(combined["classes"][0]["class"], "SeekModeScript");
  EXPECT_EQ(combined["classes"][0]["eventKeys"][0], "temperature_intensity");
  EXPECT_EQ(entry("seek_mode/splendor")["classes"][0]["properties"][0]["name"], "curTime");
  // A class that reads no keys says so; one that declares none (and may read any) does not.
  EXPECT_EQ(entry("seek_mode/brightness")["classes"][0].value("takesNoKeys", false), true);
  EXPECT_EQ(entry("seek_mode/brightness")["classes"][0]["eventKeys"], Json::array());
  EXPECT_FALSE(entry("seek_mode/splendor")["classes"][0].contains("takesNoKeys"));
}

TEST(ModuleCatalog, PackagesDocHoldsTheGeneratedTablesAndNamesOnlyKnownIds) {
  const std::string doc = packagesDoc();
  const std::string begin = "<!-- fxkit modules --markdown: begin -->\n",
                    end = "<!-- fxkit modules --markdown: end -->";
  const auto b = doc.find(begin), e = doc.find(end);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(e, std::string::npos);
  // Compares byte for byte what lies between the markers. The begin marker includes its line
  // break, so the generated text starts at the next line and must end with a line break of its
  // own.
  EXPECT_EQ(doc.substr(b + begin.size(), e - b - begin.size()), modulesMarkdown())
      << "docs/packages.md is behind the catalog: run bash tools/update-module-docs.sh";

  // Module ids named anywhere in the prose and its tables: `family/name` with a prefix that
  // catalog ids use.
  std::set<std::string> prefixes;
  // Keeps the part before the slash, so seek_mode/splendor gives seek_mode.
  for (const auto& id : catalogModules().ids()) prefixes.insert(id.substr(0, id.find('/')));
  const std::regex code("`([a-z_]+)/([A-Za-z0-9][A-Za-z0-9_.-]*)`");
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), code); it != std::sregex_iterator();
       ++it) {
    // Other paths in backticks also fit the pattern, so only those whose first part is a catalog
    // prefix are judged. The price is that an id with a misspelt prefix is passed over.
    if (!prefixes.count((*it)[1])) continue;
    const std::string id = (*it)[1].str() + "/" + (*it)[2].str();
    EXPECT_NE(catalogModules().find(id), nullptr)
        << "docs/packages.md names an unknown module id " << id;
  }
}

}  // namespace
}  // namespace fxkit
