// Suggestions for misspelt names.
#include "core/suggest.h"

#include <gtest/gtest.h>

namespace fxkit {
namespace {

TEST(Suggest, EditDistanceCountsEachEditOnce) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t d;
  };
  for (const Case& c : std::vector<Case>{{"frame", "frame", 0},
                                         {"fram", "frame", 1},
                                         {"frmae", "frame", 1},  // a swap of neighbours
                                         {"temprature_intensity", "temperature_intensity", 1},
                                         {"", "abc", 3},
                                         {"kitten", "sitting", 3}}) {
    EXPECT_EQ(editDistance(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.d) << c.b << " / " << c.a;
  }
}

TEST(Suggest, NamesOnlyANearCandidate) {
  const std::vector<std::string> steps{"event", "frame", "frames", "seek", "snapshot"};
  EXPECT_EQ(nearestName("fram", steps), "frame");
  EXPECT_EQ(nearestName("sek", steps), "seek");
  EXPECT_EQ(nearestName("zzzzzz", steps), std::nullopt);
  EXPECT_EQ(nearestName("frame", steps), std::nullopt);  // a known name is no typo
  EXPECT_EQ(didYouMean("evnt", steps), "; did you mean \"event\"?");
  EXPECT_EQ(didYouMean("q", {}), "");
}

// Hostile names (a 15 MiB module id) must not cost the product of the lengths: beyond
// kMaxSuggestedLength nothing is suggested, and candidates too long or too short are skipped.
TEST(Suggest, LongNamesAreNotCompared) {
  const std::string known(kMaxSuggestedLength - 1, 'a');
  EXPECT_EQ(nearestName(known + "b", {known}), known);
  EXPECT_EQ(nearestName(known + "bc", {known}), std::nullopt);
  const std::string huge(15u << 20, 'a');
  EXPECT_EQ(nearestName(huge, {"frame", known}), std::nullopt);
  EXPECT_EQ(nearestName("fram", {huge, "frame"}), "frame");
}

}  // namespace
}  // namespace fxkit
