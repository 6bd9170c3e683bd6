#include "foundation/description_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fxkit {
namespace {

struct Chain {
  int width = 0;
};

Chain readChain(const JsonAt& at) {
  return {at["link"].at(2)["outputSize"]["width"].integer()};
}

TEST(DescriptionFile, ControllersGetTheResultOrOneErrorNamingFileAndPlace) {
  test::TempDir dir;
  dir.write("ok.json", R"({"link": [{}, {}, {"outputSize": {"width": 64}}]})");
  dir.write("typed.json", R"({"link": [{}, {}, {"outputSize": {"width": "wide"}}]})");
  dir.write("broken.json", R"({"link": [)");
  AssetRoot root(dir.path());
  Logger log;
  CapturingSink sink;
  log.addSink(&sink);
  auto ok = readDescription(root, "ok.json", log, "link", readChain);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 64);
  EXPECT_TRUE(sink.records.empty());

  struct Case {
    const char* file;
    const char* place;
  };
  for (Case c : {Case{"typed.json", "link[2].outputSize.width"}, Case{"broken.json", "line 1"},
                 Case{"missing.json", "missing.json"}, Case{"../outside.json", "outside.json"}}) {
    sink.records.clear();
    EXPECT_FALSE(readDescription(root, c.file, log, "link", readChain)) << c.file;
    ASSERT_EQ(sink.records.size(), 1u) << c.file;
    EXPECT_EQ(sink.records[0].level, LogLevel::Error);
    EXPECT_NE(sink.records[0].message.find(c.place), std::string::npos) << sink.records[0].message;
  }
}

}  // namespace
}  // namespace fxkit
