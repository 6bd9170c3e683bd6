#pragma once
// Scenarios: a package, its inputs and a list of steps that replay what the app would send.
// The whole scenario (and its package) is read and checked before the first step runs.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/effect_instance.h"
#include "host/json_at.h"
#include "host/trace_writer.h"

namespace fxkit {

struct ScenarioContext {
  EffectInstance& fx;
  TraceWriter& trace;
  std::filesystem::path dir;  // the scenario's folder: relative output paths start here
  std::filesystem::path file;
  std::ostream* warnings = nullptr;
  std::size_t step = 0;
  std::vector<std::string> failures;  // writes that failed (a snapshot, say), for the user
  // A warning about the running step, naming the file and the step; not part of the trace.
  void warn(const std::string& message) const;
};

using StepAction = std::function<void(ScenarioContext&)>;
// Reads one step object (its main key and any modifiers) into an action; fails with a
// LoadError on anything it cannot use.
using StepParser = std::function<StepAction(const JsonAt& step, EffectInstance& fx)>;

class StepRegistry {
 public:
  void add(std::string key, StepParser parser) { parsers_[std::move(key)] = std::move(parser); }
  const StepParser* find(const std::string& key) const;
  std::string keys() const;  // for messages

 private:
  std::map<std::string, StepParser, std::less<>> parsers_;
};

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
// The same from a scenario already parsed; `file` names it and its folder is where the
// package path starts.
Scenario loadScenario(const Json& scenario, const std::filesystem::path& file);
// What a run could not do: failures (a write that failed: the run did not succeed) and
// notices (requests the effect never got to, with no frame after them).
struct RunReport {
  std::vector<std::string> failures;
  std::vector<std::string> notices;
};
// Starts the effect and runs every step, writing the trace; the effect is destroyed at the end.
// Warnings (the package's, then the steps') go to `warnings`, one line each, when given.
RunReport runScenario(Scenario& s, std::ostream& out, bool json, std::ostream* warnings = nullptr);

// The steps every package understands: event, frame, frames, seek, input.
void addCoreSteps(StepRegistry& reg);

}  // namespace fxkit
