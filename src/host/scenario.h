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
#include "host/run_settings.h"
#include "host/trace_writer.h"

namespace fxkit {

struct ScenarioContext {
  EffectInstance& fx;
  TraceWriter& trace;
  std::filesystem::path dir;  // relative output paths start here (the scenario's folder or --out)
  RunSettings& run;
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
  std::vector<std::string> names() const;

 private:
  std::map<std::string, StepParser, std::less<>> parsers_;
};

struct Scenario {
  std::unique_ptr<EffectInstance> fx;
  std::filesystem::path dir;
  RunSettings settings;
  struct Step {
    std::string key;
    StepAction action;
  };
  std::vector<Step> steps;
};

Scenario loadScenario(const std::filesystem::path& file);
// Starts the effect and runs every step, writing the trace; the effect is destroyed at the end.
void runScenario(Scenario& s, std::ostream& out, const TraceOptions& options);
void runScenario(Scenario& s, std::ostream& out, bool json);

// The steps every package understands: event, frame, frames, seek, input.
void addCoreSteps(StepRegistry& reg);

}  // namespace fxkit
