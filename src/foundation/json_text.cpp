/*
 * Appends JSON text to the end of a caller's string, leaving what is already there. Values are
 * dispatched by kind, with lists and maps recursing and the vector kinds, colours included,
 * sharing the number array writer. Numbers pass through one 15-digit formatter, which the rounding
 * function reads back, so the printed and the rounded value agree. Strings are copied in runs
 * broken only where a byte must be replaced.
 */
#include "foundation/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/printable.h"

namespace fxkit {

namespace {

// Integral values within this bound print as integers; beyond it a double has no fraction
// digits to speak of and keeps its exponent form.
constexpr double kIntegralBound = 9.0e15;

// The %.15g text of `d` into `buf`; returns its end.
char* fifteenDigits(char* buf, char* end, double d) {
  return std::to_chars(buf, end, d, std::chars_format::general, 15).ptr;
}

// Bytes a JSON string holds as they are: ASCII but the controls, the quote and the backslash.
constexpr auto kPlain = [] {
  // Bytes from 0x80 up stay false, so the string writer stops at them and checks for UTF-8.
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

void appendInteger(std::string& out, std::int64_t i) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, i).ptr);
}

}  // namespace

double roundedNumber(double d) {
  if (!std::isfinite(d)) return d;
  char buf[32];
  // The longest text is 22 characters (sign, 15 digits, point, "e-308"), so 32 bytes suffice and
  // the conversion's error code needs no check.
  char* e = fifteenDigits(buf, buf + sizeof buf, d);
  double r = 0;
  std::from_chars(buf, e, r);
  return r;
}

void appendJsonNumber(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[32];
  char* e = fifteenDigits(buf, buf + sizeof buf, d);
  const std::string_view text(buf, static_cast<std::size_t>(e - buf));
  if (text.find_first_of(".e") == std::string_view::npos) {
    // Integral within 15 digits; "-0" is zero.
    out += text == "-0" ? std::string_view("0") : text;
    return;
  }
  // Only large values have "e+"; a small one such as 1e-05 skips this and keeps its exponent.
  if (text.find("e+") != std::string_view::npos) {
    // 1e+15 and up: integral, printed in full below the bound.
    const double r = roundedNumber(d);
    // The rounded value is printed, not `d`: 1234567890123456 becomes 1.23456789012346e+15 and
    // prints as 1234567890123460. The bound lies below 2^53, so the cast to an integer is exact.
    if (std::abs(r) < kIntegralBound) {
      appendInteger(out, static_cast<std::int64_t>(r));
      return;
    }
  }
  out += text;
}

void appendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // For a"b the run "a" is copied, then the escape, and the run restarts at b.
  std::size_t run = 0;  // start of the bytes not yet copied, which are copied in one go
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && kPlain[static_cast<unsigned char>(s[i])]) ++i;
    if (i == s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : utf8SequenceLength(s.substr(i));
    // A whole multibyte sequence stays in the pending run and is copied unchanged; a byte from
    // 0x80 up without one falls through to be replaced.
    if (n > 1) {
      i += n;
      continue;
    }
    out.append(s.substr(run, i - run));
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += "\xef\xbf\xbd";  // not UTF-8
        }
    }
    // Moves past one byte only, so each bad byte gets its own replacement character and scanning
    // resumes at the next.
    run = ++i;
  }
  // After a final escape `run` equals the size, and the substring is empty.
  out.append(s.substr(run));
  out += '"';
}

void appendJsonNumbers(std::string& out, std::initializer_list<double> numbers) {
  out += '[';
  const char* sep = "";
  for (double d : numbers) {
    out += sep;
    appendJsonNumber(out, d);
    sep = ",";
  }
  out += ']';
}

void appendJsonValue(std::string& out, const Value& v) {
  // The kind selects the accessor, so each case dereferences its result without testing it.
  switch (v.kind()) {
    case Value::Kind::Absent:
      out += "null";
      return;
    case Value::Kind::Bool:
      out += *v.asBool() ? "true" : "false";
      return;
    case Value::Kind::Number:
      appendJsonNumber(out, *v.asNumber());
      return;
    case Value::Kind::Text:
      appendJsonString(out, *v.asText());
      return;
    case Value::Kind::List: {
      out += '[';
      const char* sep = "";
      for (const Value& e : *v.asList()) {
        out += sep;
        appendJsonValue(out, e);
        sep = ",";
      }
      out += ']';
      return;
    }
    case Value::Kind::Map: {
      out += '{';
      const char* sep = "";
      // Keys go through the string writer as well, so quotes or control bytes in them are escaped.
      for (const auto& [k, e] : *v.asMap()) {
        out += sep;
        appendJsonString(out, k);
        out += ':';
        appendJsonValue(out, e);
        sep = ",";
      }
      out += '}';
      return;
    }
    case Value::Kind::Vec2: {
      auto a = *v.asVec2();
      appendJsonNumbers(out, {a.x, a.y});
      return;
    }
    case Value::Kind::Vec3: {
      auto a = *v.asVec3();
      appendJsonNumbers(out, {a.x, a.y, a.z});
      return;
    }
    case Value::Kind::Vec4: {
      auto a = *v.asVec4();
      appendJsonNumbers(out, {a.x, a.y, a.z, a.w});
      return;
    }
    case Value::Kind::Color: {
      auto a = *v.asColor();
      appendJsonNumbers(out, {a.r, a.g, a.b, a.a});
      return;
    }
    case Value::Kind::Image: {
      const ImageBuffer* img = v.asImage();
      // Member names are fixed and in alphabetical order, so they skip the escaping.
      out += "{\"channels\":";
      appendInteger(out, img->channels);
      out += ",\"height\":";
      appendInteger(out, img->height);
      out += ",\"width\":";
      appendInteger(out, img->width);
      out += '}';
      return;
    }
    case Value::Kind::Texture:
      appendJsonString(out, v.asTexture()->name);
      return;
    case Value::Kind::Entity:
      appendJsonString(out, v.asEntity()->name);
      return;
  }
}

}  // namespace fxkit
