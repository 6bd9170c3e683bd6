#pragma once
// Where the editor debug connection connects (`fxkit run --debugger HOST:PORT`) or where
// `fxkit debugger` listens. Only numeric addresses and "localhost" are taken, so that reading
// one never waits on a name server.
#include <optional>
#include <string>
#include <string_view>

namespace fxkit {

inline constexpr int kDefaultDebugPort = 7005;

struct DebugAddress {
  std::string host = "127.0.0.1";
  int port = kDefaultDebugPort;
};

// HOST:PORT, HOST an IPv4 address, "localhost" or an IPv6 address in brackets ("[::1]:7005"),
// PORT 1 to 65535; why not, when it is not one.
struct ParsedAddress {
  std::optional<DebugAddress> address;
  std::string why;
};
ParsedAddress parseDebugAddress(std::string_view text);
// The host alone, as `--listen` takes it; empty when it is not one.
std::optional<std::string> debugHost(std::string_view host);
// "127.0.0.1:7005", "[::1]:7005".
std::string addressText(const DebugAddress& a);

}  // namespace fxkit
