// The example scenarios of the combined adjustment and of tone and temperature, as a user
// runs them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"

namespace fxkit {
namespace {

std::vector<std::string> runExample(const std::string& name) {
  Scenario s = loadScenario(std::string(FXKIT_SOURCE_DIR) + "/examples/" + name);
  std::ostringstream out;
  runScenario(s, out, true);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> linesOfStep(const std::vector<std::string>& lines, int step) {
  std::vector<std::string> out;
  const std::string tag = "{\"step\":" + std::to_string(step) + ",";
  for (const auto& l : lines)
    if (l.starts_with(tag)) out.push_back(l);
  return out;
}

TEST(ToneExamples, CombinedAdjustmentWritesTheWholeSetPerFrame) {
  const auto lines = runExample("combined-adjustment.json");
  EXPECT_EQ(linesOfStep(lines, 0).size(), 28u);
  EXPECT_TRUE(linesOfStep(lines, 1).empty());  // events only store
  const auto last = linesOfStep(lines, 6);
  ASSERT_EQ(last.size(), 28u);
  EXPECT_EQ(last[0],
            "{\"step\":6,\"op\":\"material\",\"entity\":\"EntityColorAdjust\",\"material\":"
            "\"colorAdjust\","
            "\"param\":\"u_enableTemperatureTint\",\"type\":\"int\",\"value\":1}");
  EXPECT_NE(last[27].find("\"param\":\"u_fadeParam\",\"type\":\"float\",\"value\":0.3}"),
            std::string::npos);
}

TEST(ToneExamples, ToneTemperatureSendsOnlyWhatChanged) {
  const std::string identity[] = {"\"param\":\"u_RVec3\",\"type\":\"vec3\",\"value\":[1,0,0]}",
                                  "\"param\":\"u_GVec3\",\"type\":\"vec3\",\"value\":[0,1,0]}",
                                  "\"param\":\"u_BVec3\",\"type\":\"vec3\",\"value\":[0,0,1]}"};
  auto isIdentity = [&](const std::vector<std::string>& ls) {
    if (ls.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
      if (!ls[i].ends_with(identity[i])) return false;
    return true;
  };
  const auto v3 = runExample("tone-temperature-v3.json");
  EXPECT_EQ(linesOfStep(v3, 1).size(), 3u);  // 2776 K, computed once
  EXPECT_TRUE(linesOfStep(v3, 2).empty());
  EXPECT_EQ(linesOfStep(v3, 4).size(), 3u);     // the tint sent as text
  EXPECT_TRUE(isIdentity(linesOfStep(v3, 5)));  // reset, at once
  EXPECT_TRUE(isIdentity(linesOfStep(v3, 6)));

  const auto v2 = runExample("tone-temperature-v2.json");
  EXPECT_TRUE(isIdentity(linesOfStep(v2, 0)));
  EXPECT_EQ(linesOfStep(v2, 2).size(), 3u);
  EXPECT_TRUE(linesOfStep(v2, 3).empty());
  EXPECT_TRUE(isIdentity(linesOfStep(v2, 7)));  // a reset sent as a node update counts here
}

}  // namespace
}  // namespace fxkit
