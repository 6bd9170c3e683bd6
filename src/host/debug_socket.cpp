/*
 * Carries newline-ended lines over a non-blocking TCP socket and makes the sockets for both ends.
 * In LineChannel, send appends to out_ and writeSome passes on what the socket takes; receive
 * hands out lines that takeLine cuts from in_, and readSome refills it. Whatever ends the
 * connection goes through close, which sets fd_ to -1 and records the reason, so fd_ is the one
 * test of being open. connectTo, listenOn and acceptOne return plain descriptors that the caller
 * must close or give to a LineChannel.
 */
#include "host/debug_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace fxkit {

namespace {

// The present flags are read first so that adding O_NONBLOCK keeps the others.
bool nonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The socket address of `a` (checked by parseDebugAddress), its length.
socklen_t socketAddress(const DebugAddress& a, sockaddr_storage& out) {
  std::memset(&out, 0, sizeof out);
  // A colon occurs only in IPv6 addresses, so it picks the family. inet_pton takes numeric
  // addresses and looks up no names; a length of 0 tells the callers that it failed.
  if (a.host.find(':') != std::string::npos) {
    auto* s6 = reinterpret_cast<sockaddr_in6*>(&out);
    s6->sin6_family = AF_INET6;
    s6->sin6_port = htons(static_cast<std::uint16_t>(a.port));
    if (inet_pton(AF_INET6, a.host.c_str(), &s6->sin6_addr) != 1) return 0;
    return sizeof(sockaddr_in6);
  }
  auto* s4 = reinterpret_cast<sockaddr_in*>(&out);
  s4->sin_family = AF_INET;
  s4->sin_port = htons(static_cast<std::uint16_t>(a.port));
  if (inet_pton(AF_INET, a.host.c_str(), &s4->sin_addr) != 1) return 0;
  return sizeof(sockaddr_in);
}

std::string reason(int err) { return std::strerror(err); }

}  // namespace

LineChannel::LineChannel(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {
  if (fd_ >= 0 && !nonBlocking(fd_)) close("the socket cannot be made non-blocking");
}

LineChannel::~LineChannel() { close(); }

// The first reason stays: a later close, the destructor's included, returns at once. Unsent output
// is dropped, but in_ is kept, so receive still hands out whole lines that had already arrived.
void LineChannel::close(std::string why) {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  why_ = why.empty() ? "closed" : std::move(why);
  out_.clear();
}

bool LineChannel::send(std::string_view line) {
  if (fd_ < 0) return false;
  // The 1 is the newline. A line that would pass the bound closes the channel and is not queued in
  // part.
  if (out_.size() + line.size() + 1 > kMaxDebugBacklogBytes) {
    close("the debugger did not keep up (more than " +
          std::to_string(kMaxDebugBacklogBytes >> 20) + " MiB waiting)");
    return false;
  }
  out_.append(line);
  out_ += '\n';
  return writeSome();
}

// True means that the channel is still open, not that out_ is empty: when the socket is full the
// remainder waits for the next send, receive or flush.
bool LineChannel::writeSome() {
  while (fd_ >= 0 && !out_.empty()) {
    // MSG_NOSIGNAL makes a vanished peer an error code here; without it SIGPIPE could end the
    // whole process.
    const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    close("the connection dropped (" + reason(errno) + ")");
    return false;
  }
  return fd_ >= 0;
}

bool LineChannel::readSome() {
  char buf[1 << 14];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      in_.append(buf, static_cast<std::size_t>(n));
      // Enough to judge a line: the rest waits in the socket.
      if (in_.size() > maxLine_ + 1) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // At the peer's end the lines it sent before are still read; the channel closes after.
    if (n == 0)
      peerDone_ = true;
    else
      close("the connection dropped (" + reason(errno) + ")");
    return false;
  }
}

// Cuts one line from in_, or gives nothing when more bytes are needed. With a bound of 4, "abcdef"
// without a newline is dropped as TooLong and sets skipping_; when "gh\nok\n" follows, "gh" is
// discarded silently and "ok" is returned.
std::optional<LineChannel::Got> LineChannel::takeLine(std::string& line) {
  for (;;) {
    const std::size_t nl = in_.find('\n');
    if (skipping_) {
      if (nl == std::string::npos) {
        in_.clear();
        return std::nullopt;
      }
      in_.erase(0, nl + 1);
      skipping_ = false;
      continue;
    }
    if (nl == std::string::npos) {
      if (in_.size() <= maxLine_) return std::nullopt;
      in_.clear();
      skipping_ = true;
      return Got::TooLong;
    }
    // The over-long line is here up to its newline, so it goes in one step and skipping_ stays
    // off. A '\r' before the newline counts towards the bound.
    if (nl > maxLine_) {
      in_.erase(0, nl + 1);
      return Got::TooLong;
    }
    line.assign(in_, 0, nl);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    in_.erase(0, nl + 1);
    return Got::Line;
  }
}

LineChannel::Got LineChannel::receive(std::string& line, int timeoutMs) {
  for (;;) {
    // Buffered lines come before the test for the peer's end, so its last whole lines are
    // delivered before Closed.
    if (auto got = takeLine(line)) return *got;
    if (peerDone_) close("the peer closed the connection");
    if (fd_ < 0) return Got::Closed;
    // POLLOUT is asked for only with a backlog: a socket with room is always writable, and poll
    // would return at once each time.
    pollfd p{fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return Got::Nothing;
    if ((p.revents & POLLOUT) && !writeSome()) return Got::Closed;
    // What came before the peer went is still read, line by line, above.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) readSome();
  }
}

namespace {
// Milliseconds left until `deadline`, 0 when it has passed.
int msLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // Never negative, which poll would take as no time limit. A remainder under one millisecond
  // counts as passed.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
}  // namespace

void LineChannel::flush(int timeoutMs) {
  // A peer that reads slowly does not hold the effect past the time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fd_ >= 0 && !out_.empty()) {
    pollfd p{fd_, POLLOUT, 0};
    // Worked out anew on each pass, so a peer that takes a few bytes at a time cannot extend the
    // wait: after 300 of 1000 ms, 700 are left.
    const int left = msLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) <= 0 || !writeSome()) return;
  }
}

void LineChannel::closeGracefully(int timeoutMs) {
  flush(timeoutMs);
  // The flush may have found the peer gone and closed the channel already.
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_WR);
  char buf[4096];
  // Nor does one that keeps sending.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int left = msLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) <= 0) break;
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
  }
  close();
}

std::variant<int, std::string> connectTo(const DebugAddress& a, int timeoutMs) {
  sockaddr_storage addr;
  const socklen_t len = socketAddress(a, addr);
  if (len == 0) return std::string("not an IP address");
  const int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return reason(errno);
  auto fail = [fd](std::string why) -> std::variant<int, std::string> {
    ::close(fd);
    return why;
  };
  // Must come before connect, which would otherwise block for as long as the system allows and
  // ignore timeoutMs.
  if (!nonBlocking(fd)) return fail(reason(errno));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) return fd;
  if (errno != EINPROGRESS) return fail(reason(errno));
  pollfd p{fd, POLLOUT, 0};
  int r;
  do r = ::poll(&p, 1, timeoutMs);
  while (r < 0 && errno == EINTR);
  if (r == 0) return fail("no answer within " + std::to_string(timeoutMs) + " ms");
  // Writable means only that the attempt is over. SO_ERROR tells how it went: 0 for connected,
  // otherwise the error, such as a refusal.
  int err = 0;
  socklen_t errLen = sizeof err;
  if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) return fail(reason(errno));
  if (err != 0) return fail(reason(err));
  return fd;
}

std::variant<Listening, std::string> listenOn(const DebugAddress& a) {
  sockaddr_storage addr;
  socklen_t len = socketAddress(a, addr);
  if (len == 0) return std::string("not an IP address");
  const int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return reason(errno);
  // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // The text is made before ::close, which may change errno.
    std::string why = reason(errno);
    ::close(fd);
    return why;
  }
  // getsockname has overwritten addr with the bound address, so a request for port 0 gives the
  // port the system picked.
  const int port = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  return Listening{fd, port};
}

int acceptOne(int listenFd, int timeoutMs) {
  pollfd p{listenFd, POLLIN, 0};
  int r;
  do r = ::poll(&p, 1, timeoutMs);
  while (r < 0 && errno == EINTR);
  if (r <= 0) return -1;
  return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace fxkit
