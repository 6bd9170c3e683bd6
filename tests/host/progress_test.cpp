// The progress line of long runs.
#include <gtest/gtest.h>

#include <sstream>

#include "host/progress.h"

namespace fxkit {
namespace {

TEST(Progress, ShowsOnlyAfterTheDelayAndClearsItsLine) {
  std::ostringstream quick;
  {
    Progress p(quick, 3, 3600);
    p.step(0, "event");
    for (int i = 0; i < 1000; ++i) p.frame();
  }
  EXPECT_EQ(quick.str(), "");

  std::ostringstream slow;
  Progress p(slow, 3, 0);
  p.step(1, "frames");
  EXPECT_EQ(slow.str().rfind("\rfxkit: step 2 of 3 (frames), 0 frames, ", 0), 0u) << slow.str();
  p.finish();
  EXPECT_TRUE(slow.str().ends_with("\r\033[K"));
  const std::size_t shown = slow.str().size();
  p.finish();  // a second finish has nothing to clear
  EXPECT_EQ(slow.str().size(), shown);
}

TEST(Progress, ShownOnATerminalThatTheTraceDoesNotPrintTo) {
  struct Case {
    bool stderrTerminal, stdoutTerminal, tracePrinted, shown;
  };
  const Case cases[] = {
      {true, false, true, true},    // the trace goes to a file or a pipe
      {true, true, false, true},    // --expect: no trace on the terminal
      {true, true, true, false},    // redraws would land inside the trace's lines
      {false, false, true, false},  // standard error is a file
      {false, true, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressWanted(c.stderrTerminal, c.stdoutTerminal, c.tracePrinted), c.shown)
        << c.stderrTerminal << c.stdoutTerminal << c.tracePrinted;
}

}  // namespace
}  // namespace fxkit
