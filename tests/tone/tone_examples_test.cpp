// What the combined adjustment's golden cannot show, since it holds only the steps of its
// example: once the example has run, every frame sends the whole set again, unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/example_run.h"

namespace fxkit {
namespace {

TEST(ToneExamples, CombinedAdjustmentResendsItsWholeSetUnchangedEveryFrame) {
  const Json frame = {{"frame", 0.033}};
  const test::ExampleRun run = test::runWith("combined-adjustment", Json::array({frame, frame}));
  const int last = run.ownSteps - 1;  // the example ends with a frame
  const auto want = test::recordsOfStep(run, last);
  ASSERT_EQ(want.size(), 28u);
  for (int step : {last + 1, last + 2})
    EXPECT_EQ(test::recordsOfStep(run, step), want) << "step " << step;
}

}  // namespace
}  // namespace fxkit
