/*
 * Loads a small package whose host script drives the degree vector of a face reshape component,
 * then checks degrees, trace records and log messages. Start sets the driven positions to zero,
 * and each intensity event writes the authored values times the intensity, leaving slot 20 as
 * authored. The remaining tests cover ignored events, overflow, a short vector, a missing
 * component and a package that fails to load.
 */
#include "face/reshape_controller.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/event.h"
#include "foundation/load_error.h"
#include "support/effect_fixture.h"
#include "support/temp_dir.h"

namespace fxkit {
namespace {

using test::Effect;
using test::TempDir;

// The degrees are pasted in as raw JSON, so a test can pass entries of the wrong type. The reshape
// component comes first in the list, and the error place checked in the last test depends on that.
std::string packageWith(const std::string& degrees) {
  return R"({"modules": {"scripts/Process.lua": "face/face-reshape-component"},
    "entities": [{"name": "Face", "components": [
      {"type": "faceReshape", "degrees": )" +
         degrees + R"(},
      {"type": "host", "module": "scripts/Process.lua", "class": "Process"}]}]})";
}

// 22 degrees: 0.3 at position 12, -0.2 at 21 and the package's 2 in the eye-type slot 20.
std::string authored() {
  std::string d = "[";
  for (int i = 0; i < 22; ++i)
    d += std::string(i ? ", " : "") + (i == 12 ? "0.3" : i == 20 ? "2" : i == 21 ? "-0.2" : "0");
  return d + "]";
}

struct Reshape {
  explicit Reshape(const std::string& degrees)
      : path(dir.write("p/package.json", packageWith(degrees)).parent_path()), fx(path) {}
  const std::vector<double>& degrees() {
    return fx.scene().find("Face")->get<FaceReshape>()->degrees();
  }
  void send(Value v) { fx.fx->sendEvent(setIntensity("intensity", std::move(v))); }
  // Declaration order matters: members are built from the top, so the directory exists and the
  // package is written before the effect loads it, and the directory is removed last.
  TempDir dir;
  std::filesystem::path path;
  Effect fx;
};

TEST(ComponentFaceReshape, ScalesTheAuthoredPresetAndLeavesTheEyeTypeSlot) {
  Reshape r(authored());
  EXPECT_EQ(r.degrees()[12], 0.0);
  EXPECT_EQ(r.degrees()[21], 0.0);
  EXPECT_EQ(r.degrees()[20], 2.0);
  ASSERT_EQ(r.fx.trace.records.size(), 1u);  // the zeroing at start, one write
  EXPECT_EQ(r.fx.trace.records[0].op, "reshape");
  struct Case {
    double intensity, at12, at21;
  };
  // Each result is computed from the authored value, not from the previous one: after 0.5 gave
  // 0.15, intensity 1.0 gives 0.3. Values above 1 are not capped, so 1.5 gives 0.45.
  for (Case k :
       {Case{0.5, 0.15, -0.1}, Case{1.0, 0.3, -0.2}, Case{1.5, 0.45, -0.3}, Case{0, 0, 0}}) {
    r.send(k.intensity);
    EXPECT_NEAR(r.degrees()[12], k.at12, 1e-12) << k.intensity;
    EXPECT_NEAR(r.degrees()[21], k.at21, 1e-12) << k.intensity;
    EXPECT_EQ(r.degrees()[20], 2.0);
    EXPECT_EQ(r.degrees().size(), 22u);
  }
}

TEST(ComponentFaceReshape, IgnoresOtherKeysKindsAndUnusableValues) {
  Reshape r(authored());
  // Puts 0.15 in place first, so an event wrongly accepted below would change a known value.
  r.send(0.5);
  r.fx.trace.records.clear();
  r.fx.fx->sendEvent(setIntensity("strength", 1.0));
  r.fx.fx->sendEvent(nodeUpdate("intensity", 1.0));
  r.send(std::numeric_limits<double>::quiet_NaN());
  r.send("1.0");
  EXPECT_TRUE(r.fx.trace.records.empty());
  EXPECT_NEAR(r.degrees()[12], 0.15, 1e-12);
}

TEST(ComponentFaceReshape, ADegreeThatOverflowsDropsTheWriteWithOneWarning) {
  Reshape r("[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 2, 0]");
  r.send(0.5);
  r.fx.trace.records.clear();
  // One infinite product drops the whole write, so position 12 keeps 10 × 0.5 = 5. The negative
  // case overflows too but adds no second warning.
  r.send(1e308);  // 10 × 1e308 is infinite
  r.send(-1e308);
  EXPECT_TRUE(r.fx.trace.records.empty());
  EXPECT_EQ(r.degrees()[12], 5.0);
  std::size_t warnings = 0;
  for (const LogRecord& l : r.fx.log.records)
    warnings += l.message.find("degrees[12]") != std::string::npos;
  EXPECT_EQ(warnings, 1u) << "one warning per target and name";
}

TEST(ComponentFaceReshape, AShortVectorIsDrivenOnlyWhereItHasPositions) {
  Reshape r("[0.1, 0.2, 0.3]");
  EXPECT_TRUE(r.fx.log.contains(
      "the face reshape component holds 3 degrees, fewer than 22: the positions it lacks are "
      "not driven"));
  r.send(2.0);
  // Exact comparison works because doubling a floating-point number adds no rounding.
  EXPECT_EQ(r.degrees(), (std::vector<double>{0.2, 0.4, 0.6}));
}

// A missing component is not a load error: the effect starts, logs a message and ignores the
// event.
TEST(ComponentFaceReshape, WithoutTheComponentNothingIsWritten) {
  TempDir dir;
  dir.write("p/package.json", R"({"modules": {"scripts/Process.lua": "face/face-reshape-component"},
    "entities": [{"name": "Face", "components": [
      {"type": "host", "module": "scripts/Process.lua", "class": "Process"}]}]})");
  Effect fx(dir.path() / "p");
  fx.fx->sendEvent(setIntensity("intensity", 1.0));
  EXPECT_TRUE(fx.trace.records.empty());
  EXPECT_TRUE(fx.log.contains("no face reshape component on entity \"Face\""));
}

TEST(ComponentFaceReshape, DegreesThatAreNotNumbersAreAPackageError) {
  TempDir dir;
  dir.write("p/package.json", packageWith(R"([0.1, "x"])"));
  try {
    Effect fx(dir.path() / "p");
    // Reached only if loading did not throw, which would be the failure.
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.place(), "entities[0].components[0].degrees[1]");
  }
}

}  // namespace
}  // namespace fxkit
