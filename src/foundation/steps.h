#pragma once
// Scenario steps as families declare them: a parser reads one step object (its main key and
// any modifiers) into an action, failing with a LoadError on anything it cannot use; the
// action runs when the scenario reaches the step.
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "foundation/effect_context.h"
#include "foundation/json_at.h"

namespace fxkit {

struct StepContext {
  EffectContext& fx;
  std::filesystem::path dir;  // the scenario's folder: relative output paths start here
  std::filesystem::path file;
  std::ostream* warnings = nullptr;
  std::size_t step = 0;
  // A warning about the running step, naming the file and the step; not part of the trace.
  void warn(const std::string& message) const;
};

// One warning line on `out` (nothing when null).
void printWarning(std::ostream* out, const std::string& warning);

using StepAction = std::function<void(StepContext&)>;
using StepParser = std::function<StepAction(const JsonAt& step, EffectContext& fx)>;

class StepRegistry {
 public:
  void add(std::string key, StepParser parser) { parsers_[std::move(key)] = std::move(parser); }
  const StepParser* find(const std::string& key) const;
  std::string keys() const;  // for messages

 private:
  std::map<std::string, StepParser, std::less<>> parsers_;
};

}  // namespace fxkit
