#include "foundation/steps.h"

#include "core/add_once.h"
#include "core/suggest.h"

namespace fxkit {

void StepRegistry::add(std::string key, StepParser parser) {
  addOnce(parsers_, "step registry", std::move(key), std::move(parser));
}

const StepParser* StepRegistry::find(const std::string& key) const {
  auto it = parsers_.find(key);
  return it == parsers_.end() ? nullptr : &it->second;
}

// For file s.json and step 2 the text begins "s.json: at steps[2]: ".
void StepContext::warn(const std::string& message) const {
  if (warnings)
    warnings->warn(loadPlace(file.string(), "steps[" + std::to_string(step) + "]") + ": " + message);
}

std::string StepRegistry::keys() const {
  return quotedList(names());
}

std::vector<std::string> StepRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [k, p] : parsers_) out.push_back(k);
  return out;
}

}  // namespace fxkit
