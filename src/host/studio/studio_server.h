#pragma once
// The workbench's HTTP server: one thread, a bounded number of connections, one request each
// (every answer closes its connection), answered in the order they become whole.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/studio/http_request.h"

namespace fxkit {

// docs/limits.md lists these.
inline constexpr std::size_t kMaxStudioConnections = 16;  // open at once; more get 503
inline constexpr int kStudioIdleTimeoutMs = 30000;        // a connection that sends nothing

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // more, after the usual ones
};

// {"error": message} with `status`.
HttpResponse jsonError(int status, const std::string& message);
// The response as sent: status line, headers (no caching, no sniffing, the connection
// closes), body.
std::string responseText(const HttpResponse& r);

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Serves the connections of the listening socket `listenFd` until `stop` is set (looked at
// every 200 ms at least). Refused requests are answered with a JSON error, never handed on.
void serveHttp(int listenFd, const HttpHandler& handle, const std::atomic<bool>& stop);

}  // namespace fxkit
