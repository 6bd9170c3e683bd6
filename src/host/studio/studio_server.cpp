/*
 * Serves HTTP from a single poll loop over non-blocking sockets. A connection gathers bytes in
 * `in` until the parser finds a whole or a refused request; the answer then fills `out` and is
 * sent as the socket takes it, the write side is shut, and later input is dropped until the peer
 * closes or the drain time passes. The handler runs on the loop's thread, so its calls never
 * overlap, but a slow one holds up the other connections.
 */
#include "host/studio/studio_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <list>
#include <vector>

#include "foundation/json_at.h"

namespace fxkit {

namespace {

using Clock = std::chrono::steady_clock;

// After its answer a connection is read on a little, so that a client still sending a body we
// refused reads the answer rather than a reset.
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr std::size_t kReadChunk = 64 << 10;

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// The two flags give the stage: neither while reading, `answered` while sending, both while
// draining. There is no destructor that closes `fd`; serveHttp closes it when it drops the
// connection.
struct Connection {
  explicit Connection(int f) : fd(f) {}
  int fd;
  std::string in, out;
  std::size_t sent = 0;
  bool answered = false;  // out holds the whole answer
  bool draining = false;  // answer sent, write side shut
  Clock::time_point last = Clock::now();
};

// Adds O_NONBLOCK to the flags already set. The accept, read and send loops here end on EAGAIN and
// would block the whole server without it.
void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void answer(Connection& c, const HttpResponse& r) {
  c.out = responseText(r);
  c.answered = true;
}

// Reads what has come; false when the peer is gone (or has stopped sending before its
// request was whole).
bool readFrom(Connection& c, const HttpHandler& handle) {
  char buf[kReadChunk];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    // EAGAIN means all that has come is read. EINTR is treated alike, since poll reports the
    // remaining bytes again in the next round.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // A peer that has sent its request and shut its side still reads the answer.
    if (n == 0) return c.answered && !c.draining;
    c.last = Clock::now();
    if (c.answered) continue;  // draining or waiting to send: what comes is dropped
    c.in.append(buf, static_cast<std::size_t>(n));
    // The buffer is parsed from its start after each chunk, so the parser carries no state between
    // calls.
    HttpParse p = parseHttpRequest(c.in);
    if (p.state == HttpParse::State::Refused) {
      answer(c, jsonError(p.status, p.error));
    } else if (p.state == HttpParse::State::Done) {
      HttpResponse r;
      // An exception let through here would leave serveHttp and stop the service for all
      // connections.
      try {
        r = handle(p.request);
      } catch (const std::exception& e) {
        r = jsonError(500, e.what());
      }
      answer(c, r);
    }
    // Bytes after the first request go too, as a connection gets one answer.
    if (c.answered) c.in.clear();
  }
}

// Sends what the socket takes; false when the peer is gone.
bool writeTo(Connection& c) {
  while (c.sent < c.out.size()) {
    // Without MSG_NOSIGNAL a peer that has closed would raise SIGPIPE, which by default ends the
    // process.
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.sent += static_cast<std::size_t>(n);
    c.last = Clock::now();
  }
  // Reached once everything is sent. Shutting the write side alone tells the client the answer is
  // over while its input can still be read.
  if (!c.draining) {
    ::shutdown(c.fd, SHUT_WR);
    c.draining = true;
  }
  return true;
}

// This socket was not made non-blocking, so MSG_DONTWAIT keeps the one attempt to send from
// stalling the loop.
void refuseBusy(int fd) {
  const std::string text = responseText(jsonError(
      503, "more than " + std::to_string(kMaxStudioConnections) + " connections are open"));
  (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

}  // namespace

HttpResponse jsonError(int status, const std::string& message) {
  return {status, "application/json",
          Json{{"error", message}}.dump(-1, ' ', false, Json::error_handler_t::replace),
          {}};
}

std::string responseText(const HttpResponse& r) {
  std::string s = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
  s += "Content-Type: " + r.contentType + "\r\n";
  s += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  s += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n";
  for (const auto& [name, value] : r.headers) s += name + ": " + value + "\r\n";
  s += "\r\n";
  s += r.body;
  return s;
}

void serveHttp(int listenFd, const HttpHandler& handle, const std::atomic<bool>& stop) {
  setNonBlocking(listenFd);
  std::list<Connection> conns;
  std::vector<pollfd> fds;
  while (!stop.load()) {
    fds.clear();
    // The listener is entry 0 and the connections follow in list order, which the walk below
    // relies on.
    fds.push_back({listenFd, POLLIN, 0});
    for (const Connection& c : conns)
      fds.push_back({c.fd, static_cast<short>(c.answered && !c.draining ? POLLOUT : POLLIN), 0});
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN)
      for (int fd; (fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        if (conns.size() >= kMaxStudioConnections) {
          refuseBusy(fd);
          continue;
        }
        setNonBlocking(fd);
        conns.emplace_back(fd);
      }
    std::size_t i = 1;
    // Taken before the reads, so `last` may be later than it; the difference is then negative and
    // no timeout fires.
    const Clock::time_point now = Clock::now();
    for (auto it = conns.begin(); it != conns.end(); ++i) {
      Connection& c = *it;
      bool keep = true;
      // Connections accepted in this round have no entry in `fds`: with two old ones and a new one
      // it holds 3, and the new one comes up with i = 3. `i` also advances past an erased
      // connection, whose entry is still there.
      if (i < fds.size() && fds[i].revents) {
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) keep = readFrom(c, handle);
        // An answer made just now is tried at once; if the socket is full, the next round polls
        // for POLLOUT.
        if (keep && c.answered && !c.draining) keep = writeTo(c);
      }
      if (keep && c.draining && now - c.last > kDrainTime) keep = false;
      if (keep && !c.answered && now - c.last > std::chrono::milliseconds(kStudioIdleTimeoutMs)) {
        // Whatever it sent is not a request: answered, then closed.
        answer(c, jsonError(408, "no whole request within " +
                                     std::to_string(kStudioIdleTimeoutMs / 1000) + " s"));
        keep = writeTo(c);
      }
      if (!keep) {
        ::close(c.fd);
        it = conns.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The listening socket is left to the caller, as serveStudio closes it.
  for (Connection& c : conns) ::close(c.fd);
}

}  // namespace fxkit
