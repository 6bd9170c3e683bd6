#pragma once
// Scenario steps as families declare them: a parser reads one step object (its main key and
// any modifiers) into an action, failing with a LoadError on anything it cannot use; the
// action runs when the scenario reaches the step.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/snapshot_look.h"
#include "foundation/effect_context.h"
#include "foundation/json_at.h"
#include "foundation/warnings.h"

namespace fxkit {

struct StepContext {
  EffectContext& fx;
  std::filesystem::path dir;  // relative output paths start here: the scenario's folder or --out
  std::filesystem::path file;  // the scenario file, for the places warnings name
  Warnings* warnings = nullptr;  // the run's warnings; none: not reported
  std::size_t step = 0;
  std::vector<std::string> failures;  // writes that failed (a snapshot, say), for the user
  SnapshotLook snapshotsAs = SnapshotLook::Rgba;  // for snapshot steps that do not say
  // True once the run cannot go on (its trace can no longer be written): a step that loops
  // stops at the next round. None: never.
  std::function<bool()> stopped = nullptr;
  bool stopping() const { return stopped && stopped(); }
  // A warning about the running step, naming the file and the step; not part of the trace.
  void warn(const std::string& message) const;
};

using StepAction = std::function<void(StepContext&)>;
using StepParser = std::function<StepAction(const JsonAt& step, EffectContext& fx)>;

class StepRegistry {
 public:
  // Throws std::logic_error when the key is taken.
  void add(std::string key, StepParser parser);
  const StepParser* find(const std::string& key) const;
  std::string keys() const;  // for messages
  std::vector<std::string> names() const;

 private:
  std::map<std::string, StepParser, std::less<>> parsers_;
};

}  // namespace fxkit
