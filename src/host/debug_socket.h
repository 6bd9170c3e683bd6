#pragma once
// The editor debug connection's transport: lines over TCP, each way. Writes never block the
// effect: what the peer has not taken yet waits in a bounded backlog, and a backlog past its
// bound, like a peer that has gone, closes the channel. Reads wait only as long as asked.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/debug_address.h"

namespace fxkit {

// The longest command line the effect takes from a debugger (docs/limits.md), and the longest
// line `fxkit debugger` takes from an effect (a trace line's bound).
inline constexpr std::size_t kMaxDebugCommandBytes = std::size_t{64} << 10;
// What the effect keeps for a debugger that does not read: past it, the run goes on detached.
inline constexpr std::size_t kMaxDebugBacklogBytes = std::size_t{16} << 20;
// How long connecting may take before the run goes on without a debugger.
inline constexpr int kDebugConnectTimeoutMs = 200;

class LineChannel {
 public:
  // Takes the connected socket `fd`; lines it reads are at most `maxLine` bytes.
  LineChannel(int fd, std::size_t maxLine);
  ~LineChannel();
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // to wait for it beside other files
  // Why the channel closed ("the debugger closed the connection"), empty while open.
  const std::string& closedBecause() const { return why_; }
  // Queues `line` and a newline and sends what the socket takes now. False (and closed) when
  // the peer has gone or the backlog would pass kMaxDebugBacklogBytes.
  bool send(std::string_view line);

  enum class Got { Line, TooLong, Nothing, Closed };
  // The next whole line, waiting up to `timeoutMs` (-1: until one comes or the peer goes) and
  // sending the backlog meanwhile. A line over the bound is dropped to its end: TooLong, once.
  Got receive(std::string& line, int timeoutMs);
  // Sends the backlog, waiting up to `timeoutMs` for the peer to take it.
  void flush(int timeoutMs);
  void close(std::string why = {});
  // Sends the backlog, says the end of its lines and waits (up to `timeoutMs` for each) for the
  // peer to close too, dropping what it still sends: closed with unread lines, a socket would
  // reset the connection and the peer could lose the last lines.
  void closeGracefully(int timeoutMs);

 private:
  bool writeSome();
  bool readSome();
  std::optional<Got> takeLine(std::string& line);

  int fd_;
  std::size_t maxLine_;
  std::string out_, in_;
  bool skipping_ = false;  // inside a line over the bound
  bool peerDone_ = false;  // the peer sends no more
  std::string why_;
};

// A socket connected to `a` within `timeoutMs`, or why not ("connection refused", "no answer
// within 200 ms").
std::variant<int, std::string> connectTo(const DebugAddress& a, int timeoutMs);

// A listening socket on `a` (port 0: one the system picks) and the port it has.
struct Listening {
  int fd;
  int port;
};
std::variant<Listening, std::string> listenOn(const DebugAddress& a);
// The next connection on `listenFd` within `timeoutMs` (-1: no limit), or -1.
int acceptOne(int listenFd, int timeoutMs);

}  // namespace fxkit
