#pragma once
// Scenarios: a package, its inputs and a list of steps that replay what the app would send.
// The whole scenario (and its package) is read and checked before the first step runs.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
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

// `driver` draws the effect: the scenario does not choose it, the one who runs it does.
Scenario loadScenario(const std::filesystem::path& file, DriverKind driver = DriverKind::Cpu);
// The same from a scenario already parsed; `file` names it and its folder is where the
// package path starts.
Scenario loadScenario(const Json& scenario, const std::filesystem::path& file,
                      DriverKind driver = DriverKind::Cpu);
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

// The steps every package understands: event, frame, frames, seek, input.
void addCoreSteps(StepRegistry& reg);

}  // namespace fxkit
