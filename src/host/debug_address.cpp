#include "host/debug_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace fxkit {

std::optional<std::string> debugHost(std::string_view host) {
  std::string h(host);
  if (h == "localhost") return std::string("127.0.0.1");
  unsigned char buf[16];
  if (!h.empty() && h.front() == '[' && h.back() == ']') {
    std::string inner = h.substr(1, h.size() - 2);
    if (inet_pton(AF_INET6, inner.c_str(), buf) == 1) return inner;
    return std::nullopt;
  }
  if (inet_pton(AF_INET, h.c_str(), buf) == 1) return h;
  if (inet_pton(AF_INET6, h.c_str(), buf) == 1) return h;
  return std::nullopt;
}

ParsedAddress parseDebugAddress(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (text.empty() || colon == std::string_view::npos)
    return {std::nullopt, "HOST:PORT, such as 127.0.0.1:7005"};
  const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  // An IPv6 address holds colons of its own: it comes in brackets.
  if (host.find(':') != std::string_view::npos && host.front() != '[')
    return {std::nullopt, "HOST:PORT, an IPv6 HOST in brackets ([::1]:7005)"};
  auto h = debugHost(host);
  if (!h) return {std::nullopt, "HOST:PORT with HOST an IP address or localhost"};
  int p = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535)
    return {std::nullopt, "HOST:PORT with PORT a whole number from 1 to 65535"};
  return {DebugAddress{*h, p}, {}};
}

std::string addressText(const DebugAddress& a) {
  const bool v6 = a.host.find(':') != std::string::npos;
  return (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

}  // namespace fxkit
