#pragma once
// What a debugger's commands do to one effect (docs/debugger.md): pause points, field reads
// and writes through the field table, and how the effect goes on. Commands are outside input:
// one that cannot be taken gets an error reply and changes nothing.
#include <set>
#include <string>
#include <string_view>

#include "foundation/json_at.h"
#include "host/effect_instance.h"

namespace fxkit {

class DebugCommands {
 public:
  explicit DebugCommands(EffectInstance& fx) : fx_(fx) {}

  // What the effect does after a command: keep waiting (or running), or go on.
  enum class Resume { No, Step, Continue, Detach };
  struct Outcome {
    Json reply;  // a "reply" or an "error" message
    Resume resume = Resume::No;
  };
  // One command line; never throws.
  Outcome run(const std::string& line);
  // Whether a pause point holds before this hook call (`key`: an event's, or null).
  bool pausesAt(std::string_view hook, const std::string* key) const;
  // A controller as the hello and the replies show it: its class record, entity, module and
  // fields.
  Json controllerFields(const EffectInstance::Slot& slot) const;

 private:
  Outcome runChecked(const JsonAt& c);
  const EffectInstance::Slot& slotOf(const JsonAt& c) const;

  EffectInstance& fx_;
  std::set<std::string, std::less<>> hooks_, keys_;
};

// An error message to a debugger.
Json debugError(const std::string& message);

}  // namespace fxkit
