/*
 * Compares two JSON-lines traces record by record and prints where they part. readTraceLines keeps
 * each line both as text and as parsed JSON at the same index; diffTraces compares the parsed
 * form, and printTraceDiff shows the text. Input that cannot be opened or parsed throws a
 * LoadError, whereas differing traces are an ordinary false result.
 */
#include "host/trace_diff.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/printable.h"

namespace fxkit {

bool sameWithin(const Json& a, const Json& b, double tolerance) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance is absolute: 0.5 and 0.5004 match within 0.001. Equality is tested first
    // because the difference of two equal infinities is NaN, which would fail the second test.
    // Both sides are compared as doubles, so 1 and 1.0 match too.
    return x == y || std::abs(x - y) <= tolerance;
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameWithin(a[i], b[i], tolerance)) return false;
    return true;
  }
  if (a.is_object()) {
    // The sizes are equal by now, so finding each key of `a` in `b` also proves that `b` has no
    // extra keys.
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !sameWithin(*it, *other, tolerance)) return false;
    }
    return true;
  }
  return a == b;
}

std::optional<std::string> openTraceFile(const std::filesystem::path& file, std::ifstream& in) {
  // An ifstream opens a folder and reads nothing from it, which would pass for an empty
  // trace. Pipes stay welcome: `fxkit diff <(fxkit run ... --json) golden.jsonl`.
  std::error_code ec;
  // With an error code, status does not throw; failures other than a missing file fall through to
  // the open below, which reports them.
  const auto st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) return "no such file";
  if (st.type() == std::filesystem::file_type::directory) return "a folder, not a file";
  in.open(file, std::ios::binary);
  if (!in) return std::string(std::strerror(errno));
  return std::nullopt;
}

namespace {
// A place the checked reader gives inside one line, as a place in the file.
std::string placeInLine(std::size_t line, const std::string& inner) {
  const std::string here = "line " + std::to_string(line);
  if (inner.empty()) return here;
  if (inner.rfind("line 1, ", 0) == 0) return here + inner.substr(6);  // "line 1, column C"
  return here + ", " + inner;
}
}  // namespace

TraceLines readTraceLines(const std::filesystem::path& file) {
  std::ifstream in;
  if (auto why = openTraceFile(file, in))
    throw LoadError(file.string(), "", "a readable trace file (" + *why + ")");
  TraceLines t{file.string(), {}, {}};
  for (std::string line; std::getline(in, line);) {
    // Each line is either stored or ends the read with an exception, so the stored count plus one
    // is the current line's number.
    const std::size_t number = t.text.size() + 1;
    // The checked reader bounds the nesting, which sameWithin then recurses through.
    Json j;
    try {
      j = parseJsonText(line, t.file);
    } catch (const LoadError& e) {
      throw LoadError(t.file, placeInLine(number, e.place()), e.expected());
    }
    if (!j.is_object())
      throw LoadError(t.file, placeInLine(number, ""), "a JSON object (one trace record per line)");
    t.text.push_back(std::move(line));
    t.records.push_back(std::move(j));
  }
  return t;
}

std::vector<TraceDifference> diffTraces(const TraceLines& a, const TraceLines& b,
                                        double tolerance) {
  // Records pair up by position, with no realignment: one inserted record shifts all later pairs.
  // Past the end of the shorter trace each record counts as a difference, so lengths 5 and 7 give
  // at least two.
  std::vector<TraceDifference> out;
  const std::size_t n = std::max(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < n; ++i)
    if (i >= a.records.size() || i >= b.records.size() ||
        !sameWithin(a.records[i], b.records[i], tolerance))
      out.push_back({i});
  return out;
}

namespace {
std::string stepOf(const TraceLines& t, std::size_t i) {
  // Empty means the trace has ended. A present step cannot be mistaken for that, as even an empty
  // string dumps as two quotes.
  if (i >= t.records.size()) return "";
  auto it = t.records[i].find("step");
  return it == t.records[i].end() ? "?" : it->dump();
}
}  // namespace

bool printTraceDiff(const TraceLines& a, const TraceLines& b, double tolerance, std::ostream& out) {
  const auto diffs = diffTraces(a, b, tolerance);
  for (const auto& d : diffs) {
    // At least one side has this record. Steps 3 and 4 print as "3 / 4"; equal steps, or a step
    // from the one trace that still has records, print once.
    const std::string sa = stepOf(a, d.record), sb = stepOf(b, d.record);
    out << "record " << d.record + 1 << " (step "
        << (sa.empty()               ? sb
            : sb.empty() || sa == sb ? sa
                                     : sa + " / " + sb)
        << "):\n";
    // Lines and names come from files: escaped, they cannot drive the terminal.
    out << "  - "
        << printable(d.record < a.text.size() ? a.text[d.record] : "(end of " + a.file + ")")
        << "\n";
    out << "  + "
        << printable(d.record < b.text.size() ? b.text[d.record] : "(end of " + b.file + ")")
        << "\n";
  }
  if (diffs.empty()) {
    out << "traces match (" << a.records.size() << " records, numbers within " << tolerance
        << ")\n";
    return true;
  }
  out << diffs.size() << (diffs.size() == 1 ? " record differs" : " records differ") << " ("
      << printable(a.file) << ": " << a.records.size() << " records, " << printable(b.file) << ": "
      << b.records.size()
      << ")\n";
  return false;
}

}  // namespace fxkit
