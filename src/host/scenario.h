#pragma once
// Scenarios: a package, its inputs and a list of steps that replay what the app would send.
// The whole scenario (and its package) is read and checked before the first step runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/driver_kind.h"
#include "foundation/json_at.h"
#include "foundation/steps.h"
#include "host/effect_instance.h"
#include "host/run_settings.h"
#include "host/trace_writer.h"
#include "host/unused_keys.h"

namespace fxkit {

// What the frame steps of one scenario may ask for (docs/limits.md): frames in one step, frames
// in all, and the legacy timer ticks those frames fire, counted at the period of the legacy
// controllers' timers (10 ms) and the engine's cap of ticks per frame.
inline constexpr int kMaxStepFrames = 1000000;
inline constexpr long long kMaxRunFrames = 10000000;
inline constexpr long long kMaxRunTimerTicks = 10000000;
inline constexpr double kCountedTimerPeriodMs = 10;
// The seeds of the engine's random source: whole numbers that a double holds exactly, as JSON
// readers do.
inline constexpr std::uint64_t kMaxSeed = std::uint64_t{1} << 53;
inline constexpr const char* kSeedRange = "a whole number from 0 to 2^53";

struct Scenario {
  std::unique_ptr<EffectInstance> fx;
  std::filesystem::path file;
  std::filesystem::path dir;
  RunSettings settings;
  struct Step {
    std::string key;
    StepAction action;
  };
  std::vector<Step> steps;
  std::vector<SentKey> eventKeys;  // the text keys of its event steps, in step order
  std::vector<SentKey> nodeUpdateTags;  // the text tags of its nodeUpdate steps, likewise
};

// What the one who runs a scenario chooses besides it: the driver that draws the effect, and
// for `fxkit render`, the package in place of the scenario's "package" (a folder as the command
// line names it) and the input size in place of its "input" (the photo's).
struct ScenarioOptions {
  ScenarioOptions(DriverKind d = DriverKind::Cpu) : driver(d) {}  // NOLINT: a driver alone
  DriverKind driver;
  std::optional<std::filesystem::path> package;
  std::optional<std::pair<int, int>> inputSize;
  // In place of the package's defaults (a scenario's own "authoring" and "seed" win).
  std::optional<bool> authoring;
  std::optional<std::uint64_t> seed;
};

Scenario loadScenario(const std::filesystem::path& file, const ScenarioOptions& options = {});
// The same from a scenario already parsed; `file` names it and its folder is where the
// package path starts.
Scenario loadScenario(const Json& scenario, const std::filesystem::path& file,
                      const ScenarioOptions& options = {});

// A step given on its own, not in a scenario file (a --set option): read as a scenario step,
// with its own place in messages.
struct GivenStep {
  Json step;
  std::string file;   // what messages name: the option
  std::string place;  // the value as given
};
// A scenario of the package options.package (which must be set) whose steps are `steps`;
// `label` stands for the scenario file in warnings while it runs.
Scenario givenScenario(const std::vector<GivenStep>& steps, const std::string& label,
                       const ScenarioOptions& options);
// What a run could not do: failures (a write that failed: the run did not succeed) and
// notices (requests the effect never got to, with no frame after them).
struct RunReport {
  std::vector<std::string> failures;
  std::vector<std::string> notices;
};
// Starts the effect and runs every step, writing the trace; the effect is destroyed at the end.
// Warnings (the package's, then the steps') go to `warnings`, one line each, when given, and
// are counted in s.settings.warnings either way.
RunReport runScenario(Scenario& s, std::ostream& out, const TraceOptions& options,
                      std::ostream* warnings = nullptr);
RunReport runScenario(Scenario& s, std::ostream& out, bool json, std::ostream* warnings = nullptr);
// The same with no trace written (`fxkit render`, which wants the pictures): nothing listens
// to the trace, and warnings go where s.settings.warnings says.
RunReport runScenarioUntraced(Scenario& s);

// One step read against a loaded effect, not yet run: its main key and action, and the text
// key or tag it sends (event and nodeUpdate steps), for the warnings about unused keys. Throws
// LoadError at the step's place when the step is not one this package takes.
struct ReadStep {
  Scenario::Step step;
  std::optional<SentKey> eventKey, nodeUpdateTag;
};
ReadStep readStep(const JsonAt& step, EffectInstance& fx);

// The steps every package understands: event, frame, frames, seek, input.
void addCoreSteps(StepRegistry& reg);

}  // namespace fxkit
