/*
 * Warns about event keys and node-update tags that a scenario sends and its package does not
 * declare. Both functions first gather the declared names and return without a word when a
 * declaration is missing, since a warning could then be wrong. They then take the sent keys in
 * order, so a warning names the first place in the list, and sets of what was already reported
 * hold back repeats.
 */
#include "host/unused_keys.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/suggest.h"
#include "host/legacy_host.h"

namespace fxkit {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const char* kindName(int kind) {
  return kind == event_kind::NodeUpdate ? "node-update" : "set-intensity";
}

}  // namespace

void warnUnusedEventKeys(const EffectInstance& fx, const std::vector<SentKey>& sent,
                         Warnings& warnings) {
  std::vector<std::string> declared;
  std::vector<const ClassInfo*> infos;
  for (const auto& slot : fx.controllers()) {
    const ClassEntry* cls = slot.cls;
    // An instance is made just to ask whether it handles events; a slot without a class or a maker
    // is passed over.
    auto probe = cls && cls->make ? cls->make() : nullptr;
    if (!probe || !probe->defines(Hook::Event)) continue;
    // An empty key list alone means unknown; only with takesNoKeys does it mean that the
    // controller reads none.
    if (!cls->info || (cls->info->eventKeys.empty() && !cls->info->takesNoKeys))
      return;  // cannot tell what it uses
    declared.insert(declared.end(), cls->info->eventKeys.begin(), cls->info->eventKeys.end());
    infos.push_back(cls->info);
  }
  if (declared.empty()) return;  // no controller takes events: nothing to compare with
  std::set<std::string> warned;
  std::set<std::pair<std::string, int>> warnedKind;
  for (const SentKey& s : sent) {
    if (!contains(declared, s.key)) {
      if (warned.insert(s.key).second)
        warnings.warn(s.place + ": no controller of the package declares the event key \"" + s.key +
                      "\"" + didYouMean(s.key, declared));
      continue;
    }
    // Other kinds are warned as received by no controller, when they are.
    if (s.kind != event_kind::SetIntensity && s.kind != event_kind::NodeUpdate) continue;
    // The kinds its controllers read it from; any controller that does not test the kind
    // takes it from this one too.
    std::optional<int> readFrom;
    bool thisKind = false;
    for (const ClassInfo* info : infos) {
      if (!contains(info->eventKeys, s.key)) continue;
      if (!info->keyKind || *info->keyKind == s.kind)
        thisKind = true;
      else
        readFrom = info->keyKind;
    }
    // The insert stands last, so a pair enters the set only when its warning follows. A key read
    // only from node-update and sent twice as set-intensity is warned about once.
    if (thisKind || !readFrom || !warnedKind.insert({s.key, s.kind}).second) continue;
    warnings.warn(s.place + ": the event key \"" + s.key + "\" is read from " +
                  kindName(*readFrom) + " events only; this step sends a " + kindName(s.kind) +
                  " event, which changes nothing");
  }
}

void warnUnusedNodeUpdateTags(EffectInstance& fx, const std::vector<SentKey>& sent,
                              Warnings& warnings) {
  LegacyHost* host = fx.extension<LegacyHost>();
  if (!host || !host->controller().defines(Handler::NodeUpdate)) return;
  // No list and an empty list differ: with an empty one, each distinct tag sent is warned about.
  const std::optional<std::vector<std::string>> tags = host->controller().nodeUpdateTags();
  if (!tags) return;  // it may act on any tag
  std::set<std::string> warned;
  for (const SentKey& s : sent)
    if (!contains(*tags, s.key) && warned.insert(s.key).second)
      warnings.warn(s.place + ": no handler of the package reads the node-update tag \"" + s.key +
                    "\"" + didYouMean(s.key, *tags));
}

}  // namespace fxkit
