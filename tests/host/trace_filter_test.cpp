// Trace filters: what reaches the writer, in both forms.
#include "host/trace_filter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fxkit {
namespace {

// Both parsers take the whole text or nothing: one bad item gives nullopt, not the list of the
// good ones.
TEST(TraceFilter, ParsesOpListsAndStepRanges) {
  EXPECT_EQ(parseOpList("material,log"), (std::vector<std::string>{"material", "log"}));
  // An empty item is refused wherever it stands, so a trailing comma is an error, and so is a
  // space inside a name.
  for (const char* bad : {"", ",", "material,", "a b"})
    EXPECT_EQ(parseOpList(bad), std::nullopt) << bad;

  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> ranges;
  };
  // Both ends of a range are included: "5" becomes 5 to 5, and "3-" runs to INT_MAX.
  for (const Case& c : std::vector<Case>{{"5", {{5, 5}}},
                                         {"3-7", {{3, 7}}},
                                         {"3-", {{3, INT_MAX}}},
                                         {"1,4-6", {{1, 1}, {4, 6}}}}) {
    auto r = parseStepRanges(c.text);
    ASSERT_TRUE(r) << c.text;
    std::vector<std::pair<int, int>> got;
    // Copied into pairs, which EXPECT_EQ can compare and print.
    for (const auto& s : *r) got.emplace_back(s.first, s.last);
    EXPECT_EQ(got, c.ranges) << c.text;
  }
  // Covers reversed ends, a missing start, an empty item, a fraction and a number too large for
  // int.
  for (const char* bad : {"", "x", "7-3", "-3", "3--4", "1,,2", "2.5", "99999999999"})
    EXPECT_EQ(parseStepRanges(bad), std::nullopt) << bad;
}

// Entity and material are the same in every record made here, so the parameter name alone tells
// two series of writes apart.
TraceRecord material(const char* param, double v) {
  TraceRecord r{"material", {}};
  r.add("entity", "E")
      .add("material", "m")
      .add("param", param)
      .add("type", "float")
      .add("value", v);
  return r;
}

// Runs records through a filter into a JSON writer: each item is the step and the record.
std::string filtered(const TraceFilterOptions& opt, bool json = true) {
  std::ostringstream out;
  TraceWriter writer(out, json);
  TraceFilter f(writer, opt);
  // Parameter a is written as 1, 1, 1, 3 and b as 1, 2. With the snapshot and the log message sent
  // below, that makes 8 records over steps 0 to 3, the base for the counts in the tests.
  const std::vector<std::pair<int, TraceRecord>> records = {
      {0, material("a", 1)},
      {0, material("b", 1)},
      {1, material("a", 1)},
      {1, material("b", 2)},
      {2, material("a", 1)},
      {2, material("a", 3)},
      {3, TraceRecord{"snapshot", {{"texture", "layer"}}}},
  };
  for (const auto& [step, r] : records) {
    // The step is set on the writer, not passed to the filter, so it must be set before the record
    // is sent: step filters and summaries go by it.
    writer.setStep(step, "frame");
    f.record(r);
  }
  writer.setStep(3, "frame");
  // Log messages enter by write rather than record, yet pass the same filters under the op "log".
  f.write(LogRecord{LogRecord::Style::Component, LogLevel::Error, 0, "Tag", "missing entity"});
  // Summary lines are printed here, under the step given. Without the summary option this adds no
  // line.
  f.finish(4);
  return out.str();
}

// Every printed record ends in one newline, so newlines count records.
std::size_t lineCount(const std::string& s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

TEST(TraceFilter, NarrowsByOpStepAndText) {
  EXPECT_EQ(lineCount(filtered({})), 8u);  // no options: everything passes
  TraceFilterOptions ops;
  ops.ops = {"snapshot", "log"};
  EXPECT_EQ(filtered(ops),
            "{\"step\":3,\"op\":\"snapshot\",\"texture\":\"layer\"}\n"
            "{\"step\":3,\"op\":\"log\",\"level\":\"error\",\"tag\":\"Tag\",\"message\":\"missing "
            "entity\"}\n");
  TraceFilterOptions steps;
  // Step 1 has two material writes, step 3 the snapshot and the log message: 4 lines.
  steps.steps = {{1, 1}, {3, 3}};
  EXPECT_EQ(lineCount(filtered(steps)), 4u);
  // Ranges in any order, overlapping, repeated (as 20000 of them may be): the same steps.
  steps.steps = {{3, 3}, {1, 1}, {3, 3}, {1, 1}};
  EXPECT_EQ(lineCount(filtered(steps)), 4u);
  // Together these cover 0 to 2 and everything from 5 on. Only step 3 is left out, so 6 of the 8
  // records remain, each printed once despite the overlaps.
  steps.steps = {{2, 2}, {0, 1}, {1, 2}, {5, INT_MAX}};
  EXPECT_EQ(lineCount(filtered(steps)), 6u);
  ops.ops = {"log", "snapshot", "log", "snapshot"};
  EXPECT_EQ(lineCount(filtered(ops)), 2u);
  TraceFilterOptions grep;
  // No other op, name or text in the records contains a "b".
  grep.grep = "b";
  EXPECT_EQ(lineCount(filtered(grep)), 2u);  // the param "b"
  grep.grep = "missing";
  EXPECT_EQ(lineCount(filtered(grep)), 1u);  // a log message
}

// Grep has to descend into nested values and match their text, but not the keys that lead to them.
TEST(TraceFilter, GrepLooksInsideListsMapsAndTextures) {
  ValueMap setTarget{{"cmd", "setRenderTarget"}, {"texture", "undoTex"}};
  const TraceRecord buffer{"commandBuffer", {{"name", ""}, {"commands", ValueList{setTarget}}}};
  const TraceRecord table{"table", {{"name", "t"}, {"value", ValueMap{{"row", ValueList{"cell"}}}}}};
  // Made with a number first, then given a texture value in place, so that the texture's name is
  // the only text that can match.
  TraceRecord texture = material("tex", 0);
  *texture.find("value") = TextureRef{"#MattingMask"};
  struct Case {
    const TraceRecord& record;
    const char* grep;
    bool kept;
  };
  const Case cases[] = {
      {buffer, "undoTex", true},         {buffer, "setRender", true},
      {buffer, "texture", false},  // a key inside the list, no text
      {table, "cell", true},             {table, "row", false},
      {texture, "Matting", true},        {texture, "absent", false},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    TraceWriter writer(out, true);
    TraceFilterOptions opt;
    opt.grep = c.grep;
    TraceFilter f(writer, opt);
    f.record(c.record);
    // The stream is new for each case, so empty output means this record was dropped.
    EXPECT_EQ(!out.str().empty(), c.kept) << c.record.op << " / " << c.grep;
  }
}

TEST(TraceFilter, ChangedOnlyComparesWithTheLastWriteOfThatParameter) {
  TraceFilterOptions opt;
  opt.changedOnly = true;
  // Leaves out the snapshot and the log message, which are not parameter writes.
  opt.ops = {"material"};
  // a=1, b=1, b=2, a=3: the repeated a=1 writes (steps 1 and 2) are dropped.
  EXPECT_EQ(filtered(opt, false),
            "[0 frame] material E/m a float = 1\n[0 frame] material E/m b float = 1\n"
            "[1 frame] material E/m b float = 2\n[2 frame] material E/m a float = 3\n");
  // The write that is not printed (outside --steps) still counts as the last one written.
  opt.steps = {{2, 2}};
  // At step 2, a is written as 1 and then 3. The 1 is dropped because it equals the unprinted
  // write of step 1; if only printed writes were remembered, it would appear as new.
  EXPECT_EQ(filtered(opt, false), "[2 frame] material E/m a float = 3\n");
}

// With summary on, the records themselves are not printed. The totals per op come first, in order
// of first appearance, then a line for each parameter with its first and last value and their
// steps: a goes from 1 at step 0 to 3 at step 2 in 4 writes.
TEST(TraceFilter, SummaryCountsPerOpAndPerParameter) {
  TraceFilterOptions opt;
  opt.summary = true;
  EXPECT_EQ(filtered(opt),
            "{\"step\":4,\"op\":\"summary\",\"of\":\"material\",\"count\":6}\n"
            "{\"step\":4,\"op\":\"summary\",\"of\":\"snapshot\",\"count\":1}\n"
            "{\"step\":4,\"op\":\"summary\",\"of\":\"log\",\"count\":1}\n"
            "{\"step\":4,\"op\":\"summary\",\"of\":\"material\",\"entity\":\"E\",\"material\":"
            "\"m\",\"param\":\"a\","
            "\"count\":4,\"first\":1,\"firstStep\":0,\"last\":3,\"lastStep\":2}\n"
            "{\"step\":4,\"op\":\"summary\",\"of\":\"material\",\"entity\":\"E\",\"material\":"
            "\"m\",\"param\":\"b\","
            "\"count\":2,\"first\":1,\"firstStep\":0,\"last\":2,\"lastStep\":1}\n");
  // The step filter applies before counting: only a=1 and b=2 of step 1 remain, so first and last
  // are equal for both.
  opt.steps = {{1, 1}};
  EXPECT_EQ(filtered(opt, false),
            "[4 summary] summary of=material count=2\n"
            "[4 summary] summary of=material entity=E material=m param=a count=1 first=1 "
            "firstStep=1 last=1 lastStep=1\n"
            "[4 summary] summary of=material entity=E material=m param=b count=1 first=2 "
            "firstStep=1 last=2 lastStep=1\n");
}

}  // namespace
}  // namespace fxkit
