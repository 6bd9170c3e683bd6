// fxkit diff: two traces record by record, numbers within a tolerance.
#include "host/trace_diff.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/load_error.h"
#include "host/trace_input.h"
#include "support/line_source.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

// Reads a trace to its end; the number of records.
std::size_t readAll(TraceRecords&& t) {
  while (t.next()) {
  }
  return t.count();
}

// Each row is parsed and compared by sameWithin at 1e-6, and only numbers get that slack, at any
// depth: a gap of 5e-7 passes, one of 0.001 does not. Array lengths, key sets, strings and types
// must match exactly, so 1 differs from "1".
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

// Integers compare as integers: as doubles, 2^53 + 1 would pass for 2^53.
TEST(TraceDiff, IntegersCompareExactly) {
  // The tolerance is set per row, because the same pair has to differ at 0 or 1e-6 and agree at 1.
  struct Case {
    const char* a;
    const char* b;
    double tolerance;
    bool same;
  };
  // The rows reach both ends of the 64-bit range. The gap between -2^63 and 2^64 - 1 fits no
  // 64-bit integer, so a plain subtraction would wrap; it must still exceed 0 and lie within
  // 1e300. The limit is inclusive: -3 and 4 are 7 apart, which passes at 7 and fails at 6.5.
  const Case cases[] = {
      {"9007199254740993", "9007199254740992", 0, false},
      {"9007199254740993", "9007199254740992", 1e-6, false},
      {"18446744073709551615", "18446744073709551614", 0, false},
      {"18446744073709551615", "18446744073709551615", 0, true},
      {"-9223372036854775808", "-9223372036854775807", 0, false},
      {"-9223372036854775808", "18446744073709551615", 0, false},
      {"-9223372036854775808", "18446744073709551615", 1e300, true},
      {"-3", "4", 7, true},
      {"-3", "4", 6.5, false},
      {"9007199254740993", "9007199254740992", 1, true},
      {"5", "5.0", 0, true},  // an integer and a fraction: as numbers
  };
  for (const Case& c : cases)
    EXPECT_EQ(sameWithin(Json::parse(c.a), Json::parse(c.b), c.tolerance), c.same)
        << c.a << " / " << c.b << " within " << c.tolerance;
}

TEST(TraceDiff, PrintsDifferingRecordsWithTheirSteps) {
  test::TempDir dir;
  auto a = dir.write(
      "a.jsonl", "{\"step\":0,\"value\":1}\n{\"step\":1,\"value\":2}\n{\"step\":2,\"value\":3}\n");
  auto b = dir.write("b.jsonl", "{\"step\":0,\"value\":1.0000001}\n{\"step\":1,\"value\":2.5}\n");
  std::ostringstream out;
  EXPECT_FALSE(printTraceDiff(a, b, 1e-6, out));
  EXPECT_EQ(out.str(),
            "record 2 (step 1):\n  - {\"step\":1,\"value\":2}\n  + {\"step\":1,\"value\":2.5}\n"
            "record 3 (step 2):\n  - {\"step\":2,\"value\":3}\n  + (end of " +
                b.string() + ")\n2 records differ (" + a.string() + ": 3 records, " + b.string() +
                ": 2)\n");
  std::ostringstream same;
  EXPECT_TRUE(printTraceDiff(a, a, 0, same));

}

TEST(TraceDiff, RefusesWhatIsNoTraceNamingTheLine) {
  test::TempDir dir;
  struct Case {
    std::string text, place, expected;
  };
  const std::string deep = "{\"v\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const Case cases[] = {
      {"{\"step\":0}\n[1, 2]\n", "line 2", "a JSON object (one trace record per line)"},
      {"{\"step\":0}\n" + deep + "\n", "line 2, v" /* then the path */,
       "at most 256 levels of nested arrays and objects"},
      {"{\"a\":1,\"a\":2}\n", "line 1, a", "a key given once in its object"},
      {"{\"step\":0}\n{\"step\":\n", "line 2, column 9", "valid JSON"},
  };
  for (const Case& c : cases) {
    auto file = dir.write("bad.jsonl", c.text);
    try {
      readAll(TraceRecords(file));
      ADD_FAILURE() << c.place;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), file.string());
      EXPECT_EQ(e.place().rfind(c.place, 0), 0u) << e.place();
      EXPECT_EQ(e.expected().rfind(c.expected, 0), 0u) << e.expected();
    }
  }
  // Only a regular file or a pipe is read; /dev/zero would never end. A read that fails
  // (/proc/self/mem at 0) is an error at its line, never the end of the trace.
  const std::pair<std::filesystem::path, const char*> files[] = {
      {dir.path() / "none.jsonl", "(no such file)"},
      {dir.path(), "(a folder, not a file)"},
      {"/dev/zero", "(not a regular file or a pipe)"},
      {"/proc/self/mem", "a trace that can be read (Input/output error)"},
  };
  for (const auto& [path, why] : files) {
    try {
      readAll(TraceRecords(path));
      ADD_FAILURE() << path;
    } catch (const LoadError& e) {
      EXPECT_NE(e.expected().find(why), std::string::npos) << e.what();
    }
  }
}

TEST(TraceDiff, ALineIsBounded) {
  // At the limit a line is read; one byte more, with no newline in sight, is refused without
  // reading on.
  std::string text = "{\"v\":\"" + std::string(kMaxTraceLineBytes - 8, 'x') + "\"}\n";
  ASSERT_EQ(text.size(), kMaxTraceLineBytes + 1);
  std::stringbuf fits(text);
  EXPECT_EQ(readAll(TraceRecords(fits, "t.jsonl")), 1u);
  text.insert(1, " ");
  std::stringbuf over(text + text);
  try {
    readAll(TraceRecords(over, "t.jsonl"));
    ADD_FAILURE();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.what(), "t.jsonl: at line 1: a line of at most " +
                            std::to_string(kMaxTraceLineBytes) + " bytes");
  }
}

TEST(TraceDiff, LinesAndNamesFromFilesPrintEscaped) {
  test::TempDir dir;
  auto a = dir.write("a\x1b[2J.jsonl", "{\"tag\":\"\x7f\xc2\x9b\"}\n");
  auto b = dir.write("b.jsonl", "");
  std::ostringstream out;
  EXPECT_FALSE(printTraceDiff(a, b, 0, out));
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\x7f'), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("\xc2\x9b"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  - {\"tag\":\"\\u007f\\u009b\"}\n"), std::string::npos) << out.str();
}


// Both traces are read in step: a difference is printed when it is met, with the rest of
// either trace still unread, so that no trace is held whole.
TEST(TraceDiff, ReadsBothTracesInStep) {
  test::LineSource a(100000), b(100000, [](std::size_t i) {
    return i == 2 ? std::string("{\"step\":2,\"x\":1}") : "{\"step\":" + std::to_string(i) + "}";
  });
  struct Watch : std::stringbuf {
    const test::LineSource *a, *b;
    std::size_t readA = 0, readB = 0;
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      if (!readA) readA = a->served(), readB = b->served();
      return std::stringbuf::xsputn(s, n);
    }
  } watch;
  watch.a = &a;
  watch.b = &b;
  std::ostream out(&watch);
  TraceRecords ta(a, "a.jsonl"), tb(b, "b.jsonl");
  EXPECT_FALSE(printTraceDiff(ta, tb, 0, out));
  EXPECT_EQ(watch.readA, 3u);
  EXPECT_EQ(watch.readB, 3u);
  EXPECT_EQ(watch.str(),
            "record 3 (step 2):\n  - {\"step\":2}\n  + {\"step\":2,\"x\":1}\n"
            "1 record differs (a.jsonl: 100000 records, b.jsonl: 100000)\n");
}

}  // namespace
}  // namespace fxkit
