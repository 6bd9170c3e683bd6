/*
 * Parses one HTTP/1.x request from the start of a buffer, within fixed size limits.
 * parseHttpRequest checks the request line, then the query, then the headers, and last whether the
 * whole body has arrived. It answers with a refusal (status and reason), a finished request and
 * the bytes it used, or a default result that means more bytes are needed. Nothing is kept between
 * calls, so the caller passes the whole buffer again once it has grown.
 */
#include "host/studio/http_request.h"

#include <algorithm>
#include <cctype>

namespace fxkit {

namespace {

// The reason often names what was expected, so "a method name" means that none was found.
HttpParse refused(int status, std::string why) {
  HttpParse p;
  p.state = HttpParse::State::Refused;
  p.status = status;
  p.error = std::move(why);
  return p;
}

// The cast matters because isalnum is undefined for negative values, which a signed char has above
// 127.
bool isTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Visible ASCII only: a target with spaces, controls or bytes above 127 is not one we made.
bool isTargetChar(char c) { return c > 0x20 && c < 0x7f; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes as forms do: "a%2Fb+c" becomes "a/b c". A broken escape fails the whole text instead of
// passing through.
std::optional<std::string> percentDecoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] != '%') {
      out += s[i];
    } else {
      // Both digits must lie inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65,
      // an 'A'.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The lines of the head, the blank line excluded; each must end in CRLF.
std::optional<std::vector<std::string_view>> headLines(std::string_view head) {
  // The lines are views into head, valid only while the caller's buffer is. A lone LF does not end
  // a line; it stays inside and fails a later check.
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < head.size()) {
    const std::size_t end = head.find("\r\n", at);
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(head.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

const std::string* HttpRequest::queryValue(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return &v;
  return nullptr;
}

// The parser stores names in lower case, so ask for "content-length", not "Content-Length". Of
// repeated headers the first is returned.
const std::string* HttpRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k == name) return &v;
  return nullptr;
}

std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view q) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!q.empty()) {
    const std::size_t amp = q.find('&');
    const std::string_view part = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    // Stray separators are harmless: "a=1&&b=2" gives two pairs.
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    auto name = percentDecoded(part.substr(0, eq));
    // "a" and "a=" both give an empty value, and "a=b=c" gives "b=c", since only the first '='
    // splits.
    auto value = percentDecoded(eq == std::string_view::npos ? "" : part.substr(eq + 1));
    if (!name || !value || name->empty()) return std::nullopt;
    // Names are compared after decoding, so "a=1&%61=2" counts as a repeated name and is refused.
    for (const auto& kv : out)
      if (kv.first == *name) return std::nullopt;
    out.emplace_back(std::move(*name), std::move(*value));
  }
  return out;
}

// The loop's length depends on secret alone. Where sent is too short, the secret's byte is paired
// with its own complement, which always differs.
bool sameSecret(std::string_view secret, std::string_view sent) {
  // Every byte of the secret is compared whatever differs first.
  unsigned char diff = secret.size() == sent.size() ? 0 : 1;
  for (std::size_t i = 0; i < secret.size(); ++i)
    diff |= static_cast<unsigned char>(secret[i] ^ (i < sent.size() ? sent[i] : ~secret[i]));
  return diff == 0;
}

HttpParse parseHttpRequest(std::string_view data) {
  const std::size_t headEnd = data.find("\r\n\r\n");
  // The request line is judged as soon as it is whole, so that a long target is named as such.
  const std::size_t lineEnd = data.find("\r\n");
  // Around the target, GET, two spaces and HTTP/1.1 take 13 bytes, so a target at the limit is not
  // refused here.
  if (lineEnd == std::string_view::npos && data.size() > kMaxStudioUrlBytes + 32)
    return refused(414, "the request target is longer than " + std::to_string(kMaxStudioUrlBytes) +
                            " bytes");
  if (headEnd == std::string_view::npos) {
    // Waiting for the blank line ends at this limit, so an endless head cannot grow the buffer
    // forever.
    if (data.size() > kMaxStudioHeaderBytes)
      return refused(431, "the request line and headers are longer than " +
                              std::to_string(kMaxStudioHeaderBytes) + " bytes");
    return {};
  }
  // Needed besides the check above, for an overlong head that arrives complete; the 4 counts the
  // closing CRLF pair.
  if (headEnd + 4 > kMaxStudioHeaderBytes)
    return refused(431, "the request line and headers are longer than " +
                            std::to_string(kMaxStudioHeaderBytes) + " bytes");
  // The 2 keeps the last line's own CRLF, which headLines requires, and drops the blank line.
  auto lines = headLines(data.substr(0, headEnd + 2));
  if (!lines || lines->empty()) return refused(400, "a request line ending in CRLF");

  HttpParse p;
  HttpRequest& r = p.request;
  const std::string_view line = lines->front();
  const std::size_t sp1 = line.find(' ');
  // Exactly two spaces are allowed. In "GET /a HTTP/1.1" they stand at 3 and 6, so the target is
  // the 2 characters from 4.
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
    return refused(400, "a request line of METHOD TARGET VERSION");
  const std::string_view method = line.substr(0, sp1);
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = line.substr(sp2 + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), isTokenChar))
    return refused(400, "a method name");
  if (target.size() > kMaxStudioUrlBytes)
    return refused(414, "the request target is longer than " + std::to_string(kMaxStudioUrlBytes) +
                            " bytes");
  if (target.empty() || target.front() != '/' ||
      !std::all_of(target.begin(), target.end(), isTargetChar))
    return refused(400, "a request target that is a path beginning with /");
  if (version != "HTTP/1.1" && version != "HTTP/1.0")
    return refused(505, "HTTP/1.1 or HTTP/1.0");
  r.method = method;
  const std::size_t question = target.find('?');
  // The path stays as sent, with its % escapes; only the query is decoded.
  r.path = target.substr(0, question);
  if (question != std::string_view::npos) {
    auto q = parseQuery(target.substr(question + 1));
    if (!q) return refused(400, "a query of name=value pairs, each name once, escapes of %XX");
    r.query = std::move(*q);
  }

  if (lines->size() - 1 > kMaxStudioHeaders)
    return refused(431, "more than " + std::to_string(kMaxStudioHeaders) + " headers");
  // Empty means no Content-Length yet, which a length of 0 could not tell apart from a first "0".
  std::optional<std::size_t> length;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string_view h = (*lines)[i];
    const std::size_t colon = h.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar))
      return refused(400, "headers of NAME: VALUE");
    std::string name(h.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const std::string_view value = trimmed(h.substr(colon + 1));
    // Bytes above 127 pass whether char is signed or not; tabs inside a value are allowed too.
    if (std::any_of(value.begin(), value.end(),
                    [](char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7f; }))
      return refused(400, "header values without control characters");
    // The body is measured by Content-Length alone, so the end of a chunked one could not be
    // found.
    if (name == "transfer-encoding")
      return refused(501, "bodies with a Content-Length, not a transfer encoding");
    if (name == "content-length") {
      // Digits alone, once: two lengths would leave the body's end to a guess.
      if (length || value.empty() || value.size() > 19 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refused(400, "one Content-Length of decimal digits");
      // Nineteen digits stay below 2^64, so stoull cannot throw out of range here.
      length = std::stoull(std::string(value));
      if (*length > kMaxStudioBodyBytes)
        return refused(413, "the body is longer than " + std::to_string(kMaxStudioBodyBytes) +
                                " bytes");
    }
    r.headers.emplace_back(std::move(name), std::string(value));
  }
  const std::size_t bodyStart = headEnd + 4;
  const std::size_t bodyLength = length.value_or(0);
  // The head was found, so bodyStart is within data and the subtraction cannot wrap. An incomplete
  // body drops this parse and waits.
  if (data.size() - bodyStart < bodyLength) return {};
  r.body = data.substr(bodyStart, bodyLength);
  // With headEnd at 60 and a length of 5, the body starts at 64 and 69 bytes are used; anything
  // after them is left to the caller.
  p.consumed = bodyStart + bodyLength;
  p.state = HttpParse::State::Done;
  return p;
}

}  // namespace fxkit
