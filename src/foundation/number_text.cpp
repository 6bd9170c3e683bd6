/*
 * Turns text or a host value into a finite double, with an empty optional for whatever does not
 * convert in full.
 */
#include "foundation/number_text.h"

#include <charconv>
#include <cmath>

namespace fxkit {

namespace {
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::optional<double> numberFromText(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus sign but no plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double d = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, d);
  // Parsing must reach the end: "5px" stops at 'p' and is refused. The isfinite test is needed
  // because from_chars accepts "inf" and "nan".
  if (ec != std::errc() || ptr != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<double> numberFromValue(const Value& v) {
  if (auto d = v.asFinite()) return d;
  if (const std::string* s = v.asText()) return numberFromText(*s);
  return std::nullopt;
}

}  // namespace fxkit
