// fxkit diff: two traces record by record, numbers within a tolerance.
#include "host/trace_diff.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/load_error.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

TEST(TraceDiff, NumbersAnywhereWithinTheTolerance) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {R"({"value": 0.5})", R"({"value": 0.5000005})", true},
      {R"({"value": 0.5})", R"({"value": 0.501})", false},
      {R"({"value": [[1, 2], [3, 4]]})", R"({"value": [[1, 2], [3, 4.0000001]]})", true},
      {R"({"value": [1, 2]})", R"({"value": [1, 2, 3]})", false},
      {R"({"value": 1})", R"({"value": "1"})", false},
      {R"({"a": 1, "b": "x"})", R"({"b": "x", "a": 1})", true},  // key order does not count
      {R"({"a": 1})", R"({"a": 1, "b": 2})", false},
      {R"({"value": null})", R"({"value": null})", true},
      {R"({"tag": "x"})", R"({"tag": "y"})", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sameWithin(Json::parse(c.a), Json::parse(c.b), 1e-6), c.same) << c.a << " / " << c.b;
}

TEST(TraceDiff, PrintsDifferingRecordsWithTheirSteps) {
  test::TempDir dir;
  auto a = dir.write(
      "a.jsonl", "{\"step\":0,\"value\":1}\n{\"step\":1,\"value\":2}\n{\"step\":2,\"value\":3}\n");
  auto b = dir.write("b.jsonl", "{\"step\":0,\"value\":1.0000001}\n{\"step\":1,\"value\":2.5}\n");
  std::ostringstream out;
  EXPECT_FALSE(printTraceDiff(readTraceLines(a), readTraceLines(b), 1e-6, out));
  EXPECT_EQ(out.str(),
            "record 2 (step 1):\n  - {\"step\":1,\"value\":2}\n  + {\"step\":1,\"value\":2.5}\n"
            "record 3 (step 2):\n  - {\"step\":2,\"value\":3}\n  + (end of " +
                b.string() + ")\n2 records differ (" + a.string() + ": 3 records, " + b.string() +
                ": 2)\n");
  std::ostringstream same;
  EXPECT_TRUE(printTraceDiff(readTraceLines(a), readTraceLines(a), 0, same));

  auto bad = dir.write("bad.jsonl", "{\"step\":0}\n[1, 2]\n");
  try {
    readTraceLines(bad);
    ADD_FAILURE();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.place(), "line 2");
  }
  EXPECT_THROW(readTraceLines(dir.path() / "none.jsonl"), LoadError);
}

}  // namespace
}  // namespace fxkit
