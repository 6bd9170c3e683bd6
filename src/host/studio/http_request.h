#pragma once
// The workbench's HTTP/1.1 requests, read from the bytes a connection has sent so far. Every
// size is bounded before anything is kept for it: the request line and headers, the target,
// the body. A request that breaks a bound or the grammar is refused with the status to answer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fxkit {

// docs/limits.md lists these.
inline constexpr std::size_t kMaxStudioHeaderBytes = std::size_t{16} << 10;  // line and headers
inline constexpr std::size_t kMaxStudioUrlBytes = 4096;                     // the request target
inline constexpr std::size_t kMaxStudioBodyBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxStudioHeaders = 100;

struct HttpRequest {
  std::string method;
  std::string path;  // the target before '?', as sent (it is only compared, never a file name)
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;

  // The value of a query parameter or header, if given.
  const std::string* queryValue(std::string_view name) const;
  const std::string* header(std::string_view name) const;
};

struct HttpParse {
  enum class State { Incomplete, Done, Refused };
  State state = State::Incomplete;
  HttpRequest request;  // Done
  std::size_t consumed = 0;  // Done: the bytes the request took
  int status = 0;            // Refused: 400, 413, 414, 431, 501, 505
  std::string error;         // Refused: why, for the JSON error
};

// Reads one request from the start of `data`. Incomplete while more bytes could still make it
// whole (and no bound is passed yet).
HttpParse parseHttpRequest(std::string_view data);

// Decodes a query's "a=1&b=x%20y" (`+` is a space); nothing when an escape is malformed, a name
// is empty or given twice.
std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view q);

// Compares a secret with what was sent in time that depends on the lengths only.
bool sameSecret(std::string_view secret, std::string_view sent);

}  // namespace fxkit
