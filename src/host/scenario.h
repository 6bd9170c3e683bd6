#pragma once
// Scenarios: a package, its inputs and a list of steps that replay what the app would send.
// The whole scenario (and its package) is read and checked before the first step runs.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/json_at.h"
#include "foundation/steps.h"
#include "host/effect_instance.h"
#include "host/trace_writer.h"

namespace fxkit {

struct Scenario {
  std::unique_ptr<EffectInstance> fx;
  std::filesystem::path file;
  std::filesystem::path dir;
  struct Step {
    std::string key;
    StepAction action;
  };
  std::vector<Step> steps;
};

Scenario loadScenario(const std::filesystem::path& file);
// Starts the effect and runs every step, writing the trace; the effect is destroyed at the end.
// Warnings (the package's, then the steps') go to `warnings`, one line each, when given.
void runScenario(Scenario& s, std::ostream& out, const TraceOptions& options,
                 std::ostream* warnings = nullptr);
void runScenario(Scenario& s, std::ostream& out, bool json, std::ostream* warnings = nullptr);

// The steps every package understands: event, frame, frames, seek, input.
void addCoreSteps(StepRegistry& reg);

}  // namespace fxkit
