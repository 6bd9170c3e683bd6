/*
 * Checks that reading a JSON description through a reader function gives either the converted
 * value or an empty result with exactly one report. One temporary folder serves as the asset root
 * for a good file, a wrongly typed one and a truncated one, while the remaining names do not exist
 * in it or lead out of it.
 */
#include "foundation/description_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fxkit {
namespace {

struct Chain {
  int width = 0;
};

Chain readChain(const JsonAt& at) {
  // The lookups also build the place that an error names: a text width here must be reported as
  // link[2].outputSize.width.
  return {at["link"].at(2)["outputSize"]["width"].integer()};
}

TEST(DescriptionFile, ControllersGetTheResultOrOneErrorNamingFileAndPlace) {
  test::TempDir dir;
  dir.write("ok.json", R"({"link": [{}, {}, {"outputSize": {"width": 64}}]})");
  dir.write("typed.json", R"({"link": [{}, {}, {"outputSize": {"width": "wide"}}]})");
  dir.write("broken.json", R"({"link": [)");
  AssetRoot root(dir.path());
  std::vector<std::string> reported;
  auto report = [&](const std::string& m) { reported.push_back(m); };
  auto ok = readDescription(root, "ok.json", report, readChain);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 64);
  EXPECT_TRUE(reported.empty());

  struct Case {
    const char* file;
    const char* place;
  };
  for (Case c : {Case{"typed.json", "link[2].outputSize.width"}, Case{"broken.json", "line 1"},
                 Case{"missing.json", "missing.json"}, Case{"../outside.json", "outside.json"}}) {
    reported.clear();
    EXPECT_FALSE(readDescription(root, c.file, report, readChain)) << c.file;
    ASSERT_EQ(reported.size(), 1u) << c.file;
    EXPECT_NE(reported[0].find(c.place), std::string::npos) << reported[0];
    // Named as the package names it, never by its full path.
    EXPECT_EQ(reported[0].find(dir.path().string()), std::string::npos) << reported[0];
  }
}

}  // namespace
}  // namespace fxkit
