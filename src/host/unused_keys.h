#pragma once
// Event keys a scenario sends that no controller of its package declares (a misspelt slider
// key runs and changes nothing): one warning per key, with the nearest declared key.
#include <string>
#include <vector>

#include "foundation/event.h"
#include "foundation/warnings.h"
#include "host/effect_instance.h"

namespace fxkit {

struct SentKey {
  std::string key;
  std::string place;  // where the scenario sends it first ("steps[3]")
  int kind = event_kind::SetIntensity;  // the event's kind (event keys)
};

// Judged only when every controller that handles events declares its keys (from its key
// table): a controller that declares none may handle any key. A declared key sent only with
// the kind that none of its controllers reads it from is warned too, once per key and kind.
void warnUnusedEventKeys(const EffectInstance& fx, const std::vector<SentKey>& sent,
                         Warnings& warnings);
// The same for the tags of node updates to the package's legacy controller, when it declares
// the tags it acts on.
void warnUnusedNodeUpdateTags(EffectInstance& fx, const std::vector<SentKey>& sent,
                              Warnings& warnings);

}  // namespace fxkit
