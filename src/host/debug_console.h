#pragma once
// `fxkit debugger`: a terminal debugger for the editor debug connection. It waits for one
// effect to connect, prints what the effect sends (escaped as the trace's human form is), and
// sends the commands typed at its prompt (docs/debugger.md).
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation/json_at.h"

namespace fxkit {

// A line typed at the prompt as the command line it sends ("set Blur sigma 2" →
// {"cmd":"set",...}; a line beginning "{" is sent as it is), or why not in `why`. Empty text
// (and "help") sends nothing.
struct TypedCommand {
  std::optional<std::string> line;  // what goes to the effect
  std::string why;                  // when it cannot be read, ready for a terminal
  bool quit = false;                // "quit": detach and end
};
TypedCommand typedCommand(std::string_view typed);

// One line the effect sent, as lines for people: trace records in the trace's human form,
// the other messages as `[step kind] type key=value ...`.
class MessagePrinter {
 public:
  explicit MessagePrinter(std::ostream& out, bool color = false) : out_(out), color_(color) {}
  // Returns the message's type ("paused"), empty for a line that is not a message.
  std::string print(const std::string& line);

 private:
  std::ostream& out_;
  bool color_;
};

// Serves one connection on `listenFd`: reads commands from `inFd` (standard input; at its end
// the debugger detaches), prints to `out`. Returns when the effect has gone: 0, or 1 when the connection failed.
int serveDebugConsole(int listenFd, int inFd, std::ostream& out, std::ostream& err);

}  // namespace fxkit
