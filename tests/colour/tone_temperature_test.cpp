/*
 * Tests the tone and temperature controller in two members, v2 and v3, which share the three
 * output rows but map the slider and filter events differently. A slider event sets
 * ColorTemperature or ColorTones, and the next frame compares them with the last values used. A
 * changed setting is turned into a matrix and sent once, while the neutral setting of 6500 K and
 * tint 0 sends the identity every frame. A reset sends the identity from within the event. The
 * data tests cover the tables that v2 reads from its package's companion module, including how bad
 * tables stop loading.
 */
#include "colour/tone_temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/event.h"
#include "foundation/host_component.h"
#include "foundation/load_error.h"
#include "host/catalog.h"
#include "host/package.h"
#include "support/effect_fixture.h"
#include "support/example_run.h"
#include "support/temp_dir.h"
#include "support/trace_fields.h"

namespace fxkit {
namespace {

using test::Effect;
using test::samplePackage;

// The identity matrix as rows, in the order in which red, green and blue are sent.
const Vec3 kRows[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, so the
// searches in the text that follow would then fail.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A started tone-temperature effect, loaded either from a sample package by member name or from a
// directory that a test has written. It adds shortcuts for sending a slider value and for reading
// back the rows.
struct ToneTemp : Effect {
  explicit ToneTemp(const char* member)
      : Effect(samplePackage(std::string("tone-temperature-") + member)) {}
  explicit ToneTemp(const std::filesystem::path& dir) : Effect(dir) {}
  Material& m() { return material("toneTemperature"); }
  // Works only for packages whose Lscript entity runs a ToneTemperature, since the result of the
  // cast is used directly.
  ToneTemperature& ctl() {
    return *dynamic_cast<ToneTemperature*>(controllerOf(scene().find("Lscript")));
  }
  void send(const std::string& key, Value v) { fx->sendEvent(setIntensity(key, std::move(v))); }
  // What one frame writes: the rows, or nothing.
  std::vector<Vec3> frame() {
    // Drops what start or earlier events wrote, so that the returned rows belong to this frame
    // alone.
    trace.records.clear();
    fx->frame(0.033);
    return sent();
  }
  // Collects the captured material writes as rows in the order sent. It does not look at parameter
  // names, and a component that is not a number becomes -1.
  std::vector<Vec3> sent() {
    std::vector<Vec3> rows;
    for (const TraceRecord& r : trace.records) {
      if (r.op != "material") continue;
      const Value& v = r["value"];
      rows.push_back({v[0].asNumber().value_or(-1), v[1].asNumber().value_or(-1),
                      v[2].asNumber().value_or(-1)});
    }
    return rows;
  }
  // Compares exactly and needs three rows in order, so an empty result, meaning nothing was sent,
  // is not an identity.
  bool identity(const std::vector<Vec3>& rows) {
    return rows == std::vector<Vec3>(std::begin(kRows), std::end(kRows));
  }
};

TEST(ToneTemperature, NeutralSendsTheExactIdentityEveryFrame) {
  for (const char* member : {"v2", "v3"}) {
    ToneTemp e(member);
    // Neutral is the exception to sending a setting once: the rows come again in each of the three
    // frames.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.identity(e.frame())) << member;
    // Slider 0 maps to exactly 6500 K and tint 0 in both members.
    e.send("temperature_intensity", 0.0);
    e.send("tone_intensity", 0.0);
    EXPECT_TRUE(e.identity(e.frame())) << member;
    std::vector<std::string> names;
    for (const TraceRecord& r : e.trace.records) names.push_back(test::textField(r, "param"));
    EXPECT_EQ(names, (std::vector<std::string>{"u_RVec3", "u_GVec3", "u_BVec3"}));
  }
}

TEST(ToneTemperature, MatrixIsComputedOnceUntilAValueChanges) {
  ToneTemp e("v3");
  e.send("temperature_intensity", 1.0);
  // With the slider t at 1, the v3 cubic 6500 - 1970t + 876t^2 - 2630t^3 gives 2776 exactly.
  EXPECT_EQ(e.ctl().ColorTemperature, 2776);
  const auto rows = e.frame();
  ASSERT_EQ(rows.size(), 3u);
  // The reference values have four decimals, so the tolerance is half a unit of the last one.
  EXPECT_NEAR(rows[0].x, 1.2942, 5e-5);
  EXPECT_NEAR(rows[2].z, 0.2830, 5e-5);
  EXPECT_TRUE(e.frame().empty());
  EXPECT_TRUE(e.frame().empty());
  e.send("temperature_intensity", 1.0);  // the same value again: still nothing
  EXPECT_TRUE(e.frame().empty());
  e.send("tone_intensity", 0.2);
  EXPECT_EQ(e.frame().size(), 3u);
  // Written as the same product as the tint mapping, so that an exact comparison can hold.
  EXPECT_EQ(e.ctl().lastColorTones, 100 * 0.2);
  EXPECT_TRUE(e.frame().empty());
}

TEST(ToneTemperature, FiveThousandKelvinThenNeutralThenAgain) {
  ToneTemp e("v3");
  const std::vector<Vec3> want{
      {1.06114, 0.09275, 0.01384}, {-0.00445, 0.97693, 0.00448}, {-0.00609, -0.02117, 0.76226}};
  auto check = [&](const std::vector<Vec3>& rows) {
    ASSERT_EQ(rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(rows[r].x, want[r].x, 5e-6);
      EXPECT_NEAR(rows[r].y, want[r].y, 5e-6);
      EXPECT_NEAR(rows[r].z, want[r].z, 5e-6);
    }
  };
  // Sets the field directly, bypassing the slider curve, to get a round 5000 K.
  ASSERT_TRUE(e.ctl().setField("ColorTemperature", Value(5000.0)));
  check(e.frame());
  ASSERT_TRUE(e.ctl().setField("ColorTemperature", Value(6500.0)));
  EXPECT_TRUE(e.identity(e.frame()));
  // The neutral frame in between must update the remembered values. If 5000 were still remembered
  // as the last temperature, this second change to it would go unnoticed and send nothing.
  ASSERT_TRUE(e.ctl().setField("ColorTemperature", Value(5000.0)));
  check(e.frame());
}

TEST(ToneTemperature, TemperatureMappings) {
  struct Case {
    const char* member;
    double slider, kelvin;
  };
  // For v3 at 0.5 the cubic gives 6500 - 985 + 219 - 328.75 = 5405.25. The v2 rows at -0.5 and -1
  // agree with 6500 + 4000 * |t|^1.5, which is 7914.21 and 10500.
  for (const Case& c : {Case{"v3", 1, 2776},
                        {"v3", 0.5, 5405.25},
                        {"v3", -0.5, 8032.75},
                        {"v3", -1, 11976},
                        {"v3", -2, 6500 + 3940 + 3504 + 21040},  // not clamped
                        {"v3", 1.05, 2352.73625},
                        {"v2", 1, 5161.49},
                        {"v2", 0.5, 6097.40},
                        {"v2", -0.5, 7914.21},
                        {"v2", -1, 10500},
                        {"v2", 0, 6500}}) {
    ToneTemp e(c.member);
    e.send("temperature_intensity", c.slider);
    EXPECT_NEAR(e.ctl().ColorTemperature, c.kelvin, 0.005) << c.member << " " << c.slider;
  }
  for (const char* member : {"v2", "v3"}) {
    ToneTemp e(member);
    e.send("tone_intensity", -0.3);
    EXPECT_NEAR(e.ctl().ColorTones, -30, 1e-12) << member;
  }
}

// Below the isotemperature table's last row (600 mired) the white point would be extrapolated,
// and from t = 1.27 on the cubic gives 0 K or less: the temperature holds at that row, with one
// warning in all.
TEST(ToneTemperature, TemperatureHoldsAtTheTablesLastRow) {
  // Mired is one million divided by kelvin, so 600 mired is about 1666.67 K.
  const double coldest = 1000000.0 / 600;
  ToneTemp e("v3");
  // 6500 - 2462.5 + 1368.75 - 5136.71875 = 269.53125, which is positive but far below the limit.
  e.send("temperature_intensity", 1.25);  // 269.53 K
  EXPECT_NEAR(e.ctl().ColorTemperature, coldest, 1e-9);
  const std::vector<Vec3> held = e.frame();
  ASSERT_EQ(held.size(), 3u);
  for (double t : {1.28, 1.5, 40.0}) {
    e.send("temperature_intensity", t);
    EXPECT_NEAR(e.ctl().ColorTemperature, coldest, 1e-9) << t;
    EXPECT_TRUE(e.frame().empty()) << t;  // the same temperature: nothing new to send
  }
  // An extrapolated white point could produce huge coefficients; this bounds those of the held
  // matrix.
  for (const Vec3& row : held)
    for (double c : {row.x, row.y, row.z}) EXPECT_LT(std::abs(c), 3) << c;
  // A warm slider stays warm: more red than blue.
  EXPECT_GT(held[0].x, held[2].z);
  int warnings = 0;
  for (const LogRecord& r : e.log.records) warnings += r.level == LogLevel::Warning;
  // Four slider values fell below the limit, but only the first one is reported, which is why the
  // message below names 269.53125.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(e.log.contains(
      "temperature 269.53125 K is below the isotemperature table's last row; held at "
      "1666.66666666667 K"));
}

TEST(ToneTemperature, ResetSendsTheIdentityAtOnce) {
  for (const char* member : {"v2", "v3"}) {
    ToneTemp e(member);
    e.send("temperature_intensity", 0.5);
    e.send("tone_intensity", 0.5);
    EXPECT_EQ(e.frame().size(), 3u);
    // The identity must come from the reset event itself, so the rows of the frame before it are
    // removed and no further frame is run.
    e.trace.records.clear();
    e.fx->sendEvent(setIntensity("reset_params", 1.0));
    EXPECT_TRUE(e.identity(e.sent())) << member;
    EXPECT_EQ(e.ctl().ColorTemperature, 6500);
    EXPECT_EQ(e.ctl().ColorTones, 0);
    // The remembered values are reset together with the current ones, so they agree again after
    // the event.
    EXPECT_EQ(e.ctl().lastColorTemp, 6500);
    EXPECT_EQ(e.ctl().lastColorTones, 0);
  }
}

TEST(ToneTemperature, WhichResetCommandsCount) {
  struct Case {
    const char* member;
    Event event;
    bool resets;
  };
  // The two members filter differently: v2 accepts a reset of another event kind, while v3 wants
  // SetIntensity with exactly two arguments. A value of 0 does not reset v3, and the text "1" does
  // not reset v2.
  const std::vector<Case> cases{
      {"v2", {event_kind::NodeUpdate, {Value("reset_params"), Value(1.0)}}, true},
      {"v3", {event_kind::NodeUpdate, {Value("reset_params"), Value(1.0)}}, false},
      {"v3", {event_kind::SetIntensity, {Value("reset_params"), Value(1.0), Value(0.0)}}, false},
      {"v3", {event_kind::SetIntensity, {Value("reset_params"), Value(0.0)}}, false},
      {"v2", {event_kind::SetIntensity, {Value("reset_params"), Value("1")}}, false},
  };
  for (const Case& c : cases) {
    ToneTemp e(c.member);
    // Moves away from neutral first; otherwise an ignored reset would look the same as one that
    // worked.
    e.send("temperature_intensity", 0.5);
    e.frame();
    e.trace.records.clear();
    e.fx->sendEvent(c.event);
    // An ignored reset sends nothing, and an empty list does not count as the identity.
    EXPECT_EQ(e.identity(e.sent()), c.resets) << c.member << " kind " << c.event.kind;
    EXPECT_EQ(e.ctl().ColorTemperature == 6500, c.resets) << c.member << " kind " << c.event.kind;
  }
}

TEST(ToneTemperature, ValuesThatAreNotNumbers) {
  // The third member converts text holding a number; the second takes numbers only. Neither
  // keeps anything that does not give a finite temperature or tint.
  struct Case {
    const char* member;
    const char* key;
    Value value;
    bool taken;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases{
      {"v3", "temperature_intensity", Value(" 0.5 "), true},
      {"v3", "tone_intensity", Value("-0.5"), true},
      {"v2", "temperature_intensity", Value("0.5"), false},
      {"v2", "tone_intensity", Value("0.5"), false},
      {"v3", "temperature_intensity", Value("warm"), false},
      {"v3", "tone_intensity", Value("nan"), false},
      {"v3", "temperature_intensity", Value(std::nan("")), false},
      {"v2", "tone_intensity", Value(std::nan("")), false},
      {"v3", "tone_intensity", Value(inf), false},
      {"v2", "temperature_intensity", Value(-inf), false},
      {"v3", "temperature_intensity", Value(true), false},
      {"v3", "tone_intensity", Value(), false},
      {"v3", "temperature_intensity", Value(1e160), false},  // the cubic overflows to NaN
      {"v3", "tone_intensity", Value(1e307), false},         // 100 times it is infinite
      {"v2", "temperature_intensity", Value(1.05), false},   // beyond the power curve's domain
  };
  for (const Case& c : cases) {
    ToneTemp e(c.member);
    e.send(c.key, c.value);
    // A refused value must leave both fields at exactly their neutral values, not just near them.
    const bool changed = e.ctl().ColorTemperature != 6500 || e.ctl().ColorTones != 0;
    EXPECT_EQ(changed, c.taken) << c.member << " " << c.key << " " << kindName(c.value.kind());
    const auto rows = e.frame();
    ASSERT_EQ(rows.size(), 3u);
    // A refused value leaves the effect neutral, so its frame still sends three rows, namely the
    // identity.
    EXPECT_EQ(e.identity(rows), !c.taken);
    for (const Vec3& r : rows)
      EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
  }
  // A missing value, another event kind and an unknown key also leave v3 at 6500.
  ToneTemp e("v3");
  e.fx->sendEvent({event_kind::SetIntensity, {Value("temperature_intensity")}});
  e.fx->sendEvent(nodeUpdate("temperature_intensity", 1.0));
  e.send("other_intensity", 1.0);
  EXPECT_EQ(e.ctl().ColorTemperature, 6500);
}

TEST(ToneTemperature, StartDiscardsStoredValues) {
  test::TempDir dir;
  std::string text = readFile(samplePackage("tone-temperature-v3") / "package.json");
  // 24 is the length of the text being replaced. If the package no longer contains it, find
  // returns npos and replace throws, so the test cannot pass on an unchanged file. 3000 is a
  // usable temperature, so only the start step can bring it back to 6500.
  text.replace(text.find("\"ColorTemperature\": 6500"), 24, "\"ColorTemperature\": 3000");
  dir.write("package.json", text);
  ToneTemp e(dir.path());
  EXPECT_EQ(e.ctl().ColorTemperature, 6500);
  EXPECT_TRUE(e.identity(e.frame()));
}

// The second member's data comes from the package's companion module.
struct DataPackage {
  // Holds a copy of the v2 package with its own data file. Empty data means that no data file is
  // written at all, and withModule = false also removes the module from the package.
  test::TempDir dir;
  DataPackage(const std::string& data, bool withModule = true) {
    std::string text = readFile(samplePackage("tone-temperature-v2") / "package.json");
    if (!withModule) {
      // The leading comma is removed with the entry, which keeps the remaining JSON valid.
      const std::string line = ",\n    \"scripts/extraData.lua\": \"colour/tone-temperature-data\"";
      text.erase(text.find(line), line.size());
    }
    dir.write("package.json", text);
    if (!data.empty()) dir.write("scripts/extraData.json", data);
  }
};

std::string sampleData() {
  return readFile(samplePackage("tone-temperature-v2") / "scripts" / "extraData.json");
}

TEST(ToneTemperatureData, SampleDataIsTheReferenceData) {
  ToneTemp e("v2");
  const auto* wb =
      e.scene().find("Lscript")->get<HostComponent>()->include<WhiteBalance>("extraData");
  ASSERT_NE(wb, nullptr);
  // The tables are compared one by one, so a failure shows which of them differs.
  const WhiteBalanceData* d = &wb->data();
  const WhiteBalanceData& ref = standardWhiteBalanceData();
  EXPECT_EQ(d->isotemperature, ref.isotemperature);
  EXPECT_EQ(d->bradford, ref.bradford);
  EXPECT_EQ(d->bradfordInverse, ref.bradfordInverse);
  EXPECT_EQ(d->rgbToXyz, ref.rgbToXyz);
  EXPECT_EQ(d->xyzToRgb, ref.xyzToRgb);
}

TEST(ToneTemperatureData, ThePackagesOwnDataIsUsed) {
  // A package whose Q is the identity gets a different matrix than the reference.
  std::string data = sampleData();
  const auto q = data.find("\"Q\"");
  // Cuts the text at the Q key and closes the object again, which works because Q is the last
  // entry in the sample data.
  data = data.substr(0, q) + "\"Q\": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]\n}\n";
  DataPackage p(data);
  ToneTemp own(p.dir.path()), ref("v2");
  // Neutral would send the identity whatever the tables hold, so both effects need the same
  // setting away from it.
  for (ToneTemp* e : {&own, &ref}) e->send("temperature_intensity", 0.5);
  EXPECT_NE(own.frame(), ref.frame());
}

TEST(ToneTemperatureData, BadDataStopsThePackageLoading) {
  std::string data = sampleData();
  // Changes only the first occurrence in a fresh copy of the data. Text that is not found makes
  // replace throw rather than leave a good file behind.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = data;
    return s.replace(s.find(from), from.size(), to);
  };
  struct Case {
    std::string data, place, expected;
  };
  // The isotemperature table is a flat list with four numbers per row, so 124 numbers are 31 rows
  // and index 5 is the second number of the second row. Putting 0 in place of 10 there repeats the
  // first row's 0, so the first column no longer rises. 1e400 does not fit a double, whereas 1e308
  // does and only overflows once the matrices are combined.
  const std::vector<Case> cases{
      {"", "top level", "the data file of module \"scripts/extraData\""},
      {"{", "line 1", "valid JSON"},
      {replaced("0, 0.18006, ", ""), "isotemperature", "124 numbers"},
      {replaced("10, 0.18066", "0, 0.18066"), "isotemperature", "rises"},
      {replaced("0.18066", "\"x\""), "isotemperature[5]", "a number"},
      {replaced("\"A\"", "\"a\""), "a", ""},
      {replaced("[[0.987, -0.1471, 0.16], ", "["), "B", "3 rows"},
      {replaced("[0.987, -0.1471, 0.16]", "[0.987, -0.1471]"), "B[0]", "3 numbers"},
      {replaced("0.18066", "1e400"), "line", "within the range of a double"},
      {replaced("[0.987, -0.1471, 0.16]", "[1e308, -1e308, 0.16]"), "top level", "stays finite"},
  };
  for (const Case& c : cases) {
    DataPackage p(c.data);
    try {
      loadPackage(p.dir.path(), catalogModules(), catalogPackageExtensions());
      // Reached only when loading did not throw, and names the case that should have been refused.
      ADD_FAILURE() << "loaded: " << c.place;
    } catch (const LoadError& err) {
      // The error has to name the data file, the place within it and what was expected there, so
      // that a package author can find the mistake.
      EXPECT_NE(err.file().find("extraData.json"), std::string::npos) << err.what();
      EXPECT_NE(std::string(err.what()).find("at " + c.place), std::string::npos) << err.what();
      EXPECT_NE(err.expected().find(c.expected), std::string::npos) << err.what();
    }
  }
}

TEST(ToneTemperatureData, WithoutTheModuleOnlyTheNeutralSettingIsSent) {
  DataPackage p("", false);
  ToneTemp e(p.dir.path());
  EXPECT_TRUE(
      e.log.contains("no companion data module \"extraData\": only the neutral setting is sent"));
  EXPECT_TRUE(e.identity(e.frame()));
  e.send("temperature_intensity", 0.5);
  // Without the tables no matrix can be computed, so a setting away from neutral sends nothing,
  // not even the identity.
  EXPECT_TRUE(e.frame().empty());
  // The identity needs no tables, so a reset still works.
  e.fx->sendEvent(setIntensity("reset_params", 1.0));
  EXPECT_TRUE(e.identity(e.sent()));
}

// After each example (which ends neutral), a setting away from neutral is computed and sent
// once: the frames after it, with nothing new, send nothing.
TEST(ToneTemperature, AfterItsExampleASettingIsSentOnce) {
  const Json frame = {{"frame", 0.033}};
  for (const char* name : {"tone-temperature-v2", "tone-temperature-v3"}) {
    // The event is step ownSteps and the three frames follow it. Three lines in total and none
    // from ownSteps + 2 on mean that the rows were out by the end of the first added frame.
    const test::ExampleRun run = test::runWith(
        name, Json::array({{{"event", Json::array({"tone_intensity", 0.8})}}, frame, frame, frame}));
    EXPECT_EQ(test::linesFromStep(run, run.ownSteps).size(), 3u) << name;  // the three rows
    EXPECT_EQ(test::linesFromStep(run, run.ownSteps + 2), std::vector<std::string>{}) << name;
  }
}

}  // namespace
}  // namespace fxkit
