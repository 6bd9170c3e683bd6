#pragma once
// Event keys a scenario sends that no controller of its package declares (a misspelt slider
// key runs and changes nothing): one warning per key, with the nearest declared key.
#include <string>
#include <vector>

#include "foundation/warnings.h"
#include "host/effect_instance.h"

namespace fxkit {

struct SentKey {
  std::string key;
  std::string place;  // where the scenario sends it first ("steps[3]")
};

// Judged only when every controller that handles events declares its keys (from its key
// table): a controller that declares none may handle any key.
void warnUnusedEventKeys(const EffectInstance& fx, const std::vector<SentKey>& sent,
                         Warnings& warnings);

}  // namespace fxkit
