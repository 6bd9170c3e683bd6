#include "core/printable.h"

namespace fxkit {

namespace {
constexpr char kHex[] = "0123456789abcdef";

void appendHexEscape(std::string& out, const char* prefix, unsigned c) {
  out += prefix;
  out += kHex[(c >> 4) & 0xf];
  out += kHex[c & 0xf];
}
// The code point of the bidirectional embedding, override or isolate control (U+202A to
// U+202E, U+2066 to U+2069) that the 3-byte sequence at `s` is, or 0: they reorder the text
// around them, so a name could show other than it is.
unsigned bidiControl(std::string_view s) {
  if (s.size() < 3 || static_cast<unsigned char>(s[0]) != 0xe2) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]), b2 = static_cast<unsigned char>(s[2]);
  if ((b1 == 0x80 && b2 >= 0xaa && b2 <= 0xae) || (b1 == 0x81 && b2 >= 0xa6 && b2 <= 0xa9))
    return 0x2000u | ((b1 & 0x3fu) << 6) | (b2 & 0x3fu);
  return 0;
}
}  // namespace

std::size_t utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xbf;  // range of the second byte, narrowed against overlong forms
  if (c >= 0xc2 && c <= 0xdf)
    n = 2;
  else if (c == 0xe0)
    n = 3, lo = 0xa0;
  else if (c == 0xed)
    n = 3, hi = 0x9f;  // no surrogates
  else if (c >= 0xe1 && c <= 0xef)
    n = 3;
  else if (c == 0xf0)
    n = 4, lo = 0x90;
  else if (c >= 0xf1 && c <= 0xf3)
    n = 4;
  else if (c == 0xf4)
    n = 4, hi = 0x8f;
  else
    return 0;
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xbf) return 0;
  return n;
}

void appendPrintable(std::string& out, std::string_view s, bool quoted) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f) {
      if (quoted && (c == '\\' || c == '"')) out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t n = utf8SequenceLength(s.substr(i));
    if (n == 0) {
      appendHexEscape(out, "\\x", c);
      ++i;
    } else if (c == '\n') {
      out += "\\n", ++i;
    } else if (c == '\r') {
      out += "\\r", ++i;
    } else if (c == '\t') {
      out += "\\t", ++i;
    } else if (n == 1) {
      appendHexEscape(out, "\\u00", c);  // C0 and DEL
      ++i;
    } else if (c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0) {
      appendHexEscape(out, "\\u00", static_cast<unsigned char>(s[i + 1]));  // C1
      i += 2;
    } else if (const unsigned bidi = n == 3 ? bidiControl(s.substr(i)) : 0) {
      appendHexEscape(out, "\\u", bidi >> 8);
      appendHexEscape(out, "", bidi & 0xff);
      i += n;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  appendPrintable(out, s);
  return out;
}

}  // namespace fxkit
