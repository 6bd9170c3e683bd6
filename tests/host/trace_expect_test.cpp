// fxkit run --expect: the run's trace compared with a stored one as it is written.
#include "host/trace_expect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "foundation/load_error.h"
#include "host/trace_input.h"
#include "support/line_source.h"

namespace fxkit {
namespace {

// Whatever pieces the run's bytes come in, the lines compared are the same.
TEST(TraceExpect, LinesInAnyPiecesFindTheFirstMismatch) {
  struct Case {
    const char* expected;
    std::vector<const char*> pieces;  // the run's bytes, as written
    std::optional<TraceMismatch> mismatch;
  };
  const Case cases[] = {
      {"a\nb\n", {"a\nb\n"}, std::nullopt},
      {"a\nb\n", {"a", "\n", "b\n"}, std::nullopt},
      {"a\nb", {"a\nb"}, std::nullopt},  // no last newline on either side
      {"ab\ncd\n", {"a", "b\nc", "x\n"}, TraceMismatch{2, "cd", "cx"}},
      {"a\n", {"a\nb\n"}, TraceMismatch{2, std::nullopt, "b"}},
      {"a\nb\n", {"a\n"}, TraceMismatch{2, "b", std::nullopt}},
      {"\n", {""}, TraceMismatch{1, "", std::nullopt}},  // a blank line, not the end
      {"a\r\n", {"a\n"}, TraceMismatch{1, "a\r", "a"}},
  };
  for (const Case& c : cases) {
    std::stringbuf stored(c.expected);
    TraceComparison comparison(stored, "g.jsonl");
    std::ostream out(&comparison);
    for (const char* p : c.pieces) out << p;
    const auto m = comparison.finish();
    ASSERT_EQ(m.has_value(), c.mismatch.has_value()) << c.expected;
    if (!m) continue;
    EXPECT_EQ(m->line, c.mismatch->line) << c.expected;
    EXPECT_EQ(m->expected, c.mismatch->expected) << c.expected;
    EXPECT_EQ(m->actual, c.mismatch->actual) << c.expected;
  }
}

// Past the first mismatch the stored trace is not read on; before it, no further than the
// line the run has written.
TEST(TraceExpect, ReadsTheStoredTraceOnlyAsFarAsTheRun) {
  test::LineSource stored(1000000);
  TraceComparison comparison(stored, "g.jsonl");
  std::ostream out(&comparison);
  out << "{\"step\":0}\n{\"step\":1}\n";
  EXPECT_EQ(stored.served(), 2u);
  out << "{\"step\":2,\"x\":1}\n";
  for (int i = 3; i < 1000; ++i) out << "{\"step\":" << i << "}\n";
  EXPECT_EQ(stored.served(), 3u);
  const auto m = comparison.finish();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->line, 3u);
  EXPECT_EQ(m->expected, "{\"step\":2}");
  EXPECT_EQ(m->actual, "{\"step\":2,\"x\":1}");
}

// A stored trace that cannot be read is an error once the run is over, never a mismatch and
// never an exception into the run's writes.
TEST(TraceExpect, AnUnreadableStoredLineIsAnErrorAtTheEnd) {
  std::stringbuf stored("a\n" + std::string(kMaxTraceLineBytes + 1, 'x') + "\n");
  TraceComparison comparison(stored, "g.jsonl");
  std::ostream out(&comparison);
  out << "a\nb\nc\n";
  EXPECT_TRUE(out.good());
  try {
    comparison.finish();
    ADD_FAILURE();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "g.jsonl");
    EXPECT_EQ(e.place(), "line 2");
  }
}

}  // namespace
}  // namespace fxkit
