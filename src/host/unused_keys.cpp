#include "host/unused_keys.h"

#include <algorithm>
#include <set>

#include "core/suggest.h"

namespace fxkit {

void warnUnusedEventKeys(const EffectInstance& fx, const std::vector<SentKey>& sent,
                         Warnings& warnings) {
  std::vector<std::string> declared;
  for (const auto& slot : fx.controllers()) {
    const ClassEntry* cls = slot.cls;
    auto probe = cls && cls->make ? cls->make() : nullptr;
    if (!probe || !probe->defines(Hook::Event)) continue;
    if (!cls->info || (cls->info->eventKeys.empty() && !cls->info->takesNoKeys))
      return;  // cannot tell what it uses
    declared.insert(declared.end(), cls->info->eventKeys.begin(), cls->info->eventKeys.end());
  }
  if (declared.empty()) return;  // no controller takes events: nothing to compare with
  std::set<std::string> warned;
  for (const SentKey& s : sent) {
    if (std::find(declared.begin(), declared.end(), s.key) != declared.end()) continue;
    if (!warned.insert(s.key).second) continue;
    warnings.warn(s.place + ": no controller of the package declares the event key \"" + s.key +
                  "\"" + didYouMean(s.key, declared));
  }
}

}  // namespace fxkit
