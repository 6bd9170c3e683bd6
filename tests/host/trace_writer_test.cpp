// The trace's text: numbers as their 15-digit text, JSON that any reader takes, and human
// lines that say which step wrote them and cannot be forged by the names they quote.
#include "host/trace_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "foundation/json_at.h"
#include "foundation/json_text.h"

namespace fxkit {
namespace {

// Numbers are rounded to 15 significant digits, which hides the noise of binary fractions: 0.1 +
// 0.2 is 0.30000000000000004 as a double and prints 0.3.
TEST(TraceNumbers, FifteenDigitTextItself) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    const char* text;
  };
  // Edge rows: negative zero loses its sign, 0.0001 stays plain while 1e-5 takes an exponent, and
  // 8999999999999999 has 16 digits, so it rounds up to 9e+15. JSON has no infinity or NaN, so
  // these become null.
  for (const Case& c : std::vector<Case>{
           {0.07984529009706651, "0.0798452900970665"},  // re-parsed, it printed 16 digits
           {0.21000999999999980, "0.21001"},
           {0.1 + 0.2, "0.3"},
           {43.2, "43.2"},
           {-3.5, "-3.5"},
           {42, "42"},
           {-0.0, "0"},
           {0.0001, "0.0001"},
           {1e-5, "1e-05"},
           {-1.5e-7, "-1.5e-07"},
           {0.000520833333333333, "0.000520833333333333"},
           {1e15, "1000000000000000"},
           {123456789012345678.0, "1.23456789012346e+17"},
           {1e20, "1e+20"},
           {8999999999999999.0, "9e+15"},
           {inf, "null"},
           {-inf, "null"},
           {std::nan(""), "null"},
       }) {
    std::string out;
    // The function appends and does not clear, so each case starts with a new string.
    appendJsonNumber(out, c.in);
    EXPECT_EQ(out, c.text) << c.in;
  }
}

TEST(TraceStrings, JsonEscapesAsReadersExpect) {
  for (const std::string s : {"plain", "quote \" and \\ back", "tab\tnew\nline\r",
                              "\x01\x1f\x7f esc \x1b", "caf\xc3\xa9 \xf0\x9f\x99\x82", ""}) {
    std::string out;
    appendJsonString(out, s);
    // The hand-written escaping must match the JSON library byte for byte, and the next check
    // makes sure that the text reads back as the same string.
    EXPECT_EQ(out, Json(s).dump()) << s;
    EXPECT_EQ(Json::parse(out), s);
  }
  // Bytes that are not valid UTF-8 become U+FFFD, one for each bad byte: \xff gives one, the
  // cut-off sequence \xe2\x82 gives two. The literals are split because "\xffb" would be read as
  // one longer hex escape.
  std::string broken;
  appendJsonString(broken,
                   "a\xff"
                   "b\xe2\x82");
  EXPECT_EQ(broken,
            "\"a\xef\xbf\xbd"
            "b\xef\xbf\xbd\xef\xbf\xbd\"");
}

TEST(TraceValues, EveryKindPrintsAsJson) {
  // The pixel list is left empty: an image prints only its size and channel count.
  auto img = std::make_shared<ImageBuffer>(ImageBuffer{3, 2, 1, {}});
  // Key b is put in before a, yet a prints first, since keys come out sorted.
  ValueMap m{{"b", Value(1)}, {"a", Value(ValueList{Value("x"), Value(true), Value()})}};
  struct Case {
    Value in;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {Value(m), R"({"a":["x",true,null],"b":1})"},
           {Value(Vec2{0.5, 1}), "[0.5,1]"},
           {Value(Vec3{1, 2, 3}), "[1,2,3]"},
           {Value(Vec4{0, 0, 0, 0.25}), "[0,0,0,0.25]"},
           {Value(Color{1, 0.5, 0, 1}), "[1,0.5,0,1]"},
           {Value(TextureRef{"#MattingMask"}), "\"#MattingMask\""},
           {Value(std::shared_ptr<const ImageBuffer>(img)),
            R"({"channels":1,"height":2,"width":3})"},
           {Value(ValueList{}), "[]"},
           {Value(ValueMap{}), "{}"},
       }) {
    std::string out;
    appendJsonValue(out, c.in);
    EXPECT_EQ(out, c.text);
    // A value can be turned to text directly or by way of a Json object, and both ways must give
    // the same text.
    EXPECT_EQ(out, valueToJson(c.in).dump());
  }
}

// Parameter and type are fixed, even when the value is a texture, so the tests vary only the names
// and the value.
TraceRecord material(std::string entity, std::string mat, Value v) {
  TraceRecord r{"material", {}};
  r.add("entity", std::move(entity))
      .add("material", std::move(mat))
      .add("param", "iTime")
      .add("type", "float");
  r.add("value", std::move(v));
  return r;
}

// The 0 is the number of a Legacy record; a Component record prints the name of its level instead.
LogRecord componentLog(LogLevel level, std::string tag, std::string message) {
  return {LogRecord::Style::Component, level, 0, std::move(tag), std::move(message)};
}

// Fields keep the order in which they were added, after the step and the op. The phase name given
// to setStep does not appear in this form.
TEST(TraceWriterForms, JsonLinesInRecordOrder) {
  std::ostringstream out;
  TraceWriter w(out, true);
  w.setStep(-1, "start");
  w.record(material("Pass0", "brilliance", 0.02));
  w.setStep(3, "frame");
  w.write(componentLog(LogLevel::Error, "KX_EFFECT_TAG Cutout", "bad\nline"));
  // A Legacy record prints its number, 6, as the level and ignores LogLevel::Info; the Console
  // record below prints "console" in that place.
  w.write({LogRecord::Style::Legacy, LogLevel::Info, 6, "RemovalPen", "x"});
  w.write({LogRecord::Style::Console, LogLevel::Info, 0, "", "hello"});
  EXPECT_EQ(
      out.str(),
      R"({"step":-1,"op":"material","entity":"Pass0","material":"brilliance","param":"iTime","type":"float","value":0.02}
{"step":3,"op":"log","level":"error","tag":"KX_EFFECT_TAG Cutout","message":"bad\nline"}
{"step":3,"op":"log","level":6,"tag":"RemovalPen","message":"x"}
{"step":3,"op":"log","level":"console","tag":"","message":"hello"}
)");
}

// A value stays bare only when it cannot be misread. A space, an equals sign, a control character
// or empty text brings quotes and escapes.
TEST(TraceWriterForms, HumanLinesNameTheStepAndQuoteWhatIsAmbiguous) {
  std::ostringstream out;
  TraceWriter w(out, false);
  w.setStep(6, "frame");
  w.record(material("Pass0", "brilliance", 0.02));
  // Written raw, the newline would start a second line that looks like a genuine record of step 7.
  // Escaped, it stays inside its own line.
  w.record(material("Pass 0", "forged\n[7 frame] material", TextureRef{"tex"}));
  w.write(componentLog(LogLevel::Trace, "KX_EFFECT_TAG Cutout", "onStrokeStart()"));
  w.write({LogRecord::Style::Console, LogLevel::Info, 0, "", "a=b \x1b[2J"});
  // An op with no special layout prints its fields as key=value. Text inside a list is quoted as
  // in JSON.
  TraceRecord snap{"snapshot", {}};
  snap.add("texture", "cutoutMask")
      .add("width", 40)
      .add("file", "say \"hi\".png")
      .add("list", ValueList{"\x7f"});
  // The prefix comes from the step set when the record is written, not from when it was built.
  w.setStep(7, "snapshot");
  w.record(snap);
  EXPECT_EQ(out.str(),
            "[6 frame] material Pass0/brilliance iTime float = 0.02\n"
            "[6 frame] material \"Pass 0\"/\"forged\\n[7 frame] material\" iTime float = \"tex\"\n"
            "[6 frame] log level=trace tag=\"KX_EFFECT_TAG Cutout\" message=onStrokeStart()\n"
            "[6 frame] log level=console tag=\"\" message=\"a=b \\u001b[2J\"\n"
            "[7 snapshot] snapshot texture=cutoutMask width=40 file=\"say \\\"hi\\\".png\" "
            "list=[\"\\u007f\"]\n");
}

TEST(TraceWriterForms, ColoursOnlyWhenAsked) {
  // Runs the same two records with and without colour, in the human form.
  const auto run = [](bool color) {
    std::ostringstream out;
    TraceWriter w(out, TraceOptions{false, color});
    w.setStep(2, "event");
    w.record(material("Pass0", "brilliance", 1));
    w.write(componentLog(LogLevel::Error, "tag", "boom \x1b[31m"));
    return out.str();
  };
  // The log message brings an escape of its own, so this also shows that text from a record is
  // escaped when colours are off.
  EXPECT_EQ(run(false).find('\x1b'), std::string::npos) << run(false);
  // The step is dim, the op cyan and an error's "log" red, each closed by a reset. The message's
  // own colour code stays visible text, so only the writer's codes can colour the terminal.
  EXPECT_EQ(run(true),
            "\x1b[2m[2 event]\x1b[0m \x1b[36mmaterial\x1b[0m Pass0/brilliance iTime float = 1\n"
            "\x1b[2m[2 event]\x1b[0m \x1b[31mlog\x1b[0m level=error tag=tag message=\"boom "
            "\\u001b[31m\"\n");
}

}  // namespace
}  // namespace fxkit
