/*
 * Walks two JSON Lines traces in step and prints the records that differ. The overload taking
 * paths opens both readers and hands them to the other, which calls next() on each reader once a
 * round, compares the parsed records with sameWithin and prints the lines as written. Two integers
 * take their own path through sign and magnitude, while other pairs of numbers compare as doubles.
 * A parse failure leaves next() as a LoadError whose place has been turned from one inside the
 * line into one in the file.
 */
#include "host/trace_diff.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/printable.h"
#include "host/trace_input.h"

namespace fxkit {

namespace {
// An integer as JSON holds it (int64 or uint64), by sign and magnitude: exact.
struct Integer {
  bool negative;
  std::uint64_t magnitude;
};
Integer integerOf(const Json& j) {
  if (j.is_number_unsigned()) return {false, j.get<std::uint64_t>()};
  const std::int64_t i = j.get<std::int64_t>();
  const auto u = static_cast<std::uint64_t>(i);
  // Negating in unsigned arithmetic keeps the lowest int64 defined: -2^63 gives the magnitude
  // 2^63, which int64 cannot hold.
  return {i < 0, i < 0 ? 0 - u : u};
}

// Whether a difference of `d` (exact) is within the tolerance.
bool differenceWithin(std::uint64_t d, double tolerance) {
  if (d == 0) return true;
  if (!(tolerance >= 1)) return false;
  // The test against 2^64 comes first because converting a double that large to uint64 is
  // undefined. The cast drops the fraction, which loses nothing for whole differences: 2.5 admits
  // 2 and refuses 3.
  return tolerance >= 0x1p64 || d <= static_cast<std::uint64_t>(tolerance);
}

bool integersWithin(const Json& a, const Json& b, double tolerance) {
  const Integer x = integerOf(a), y = integerOf(b);
  if (x.negative == y.negative)
    return differenceWithin(
        x.magnitude > y.magnitude ? x.magnitude - y.magnitude : y.magnitude - x.magnitude,
        tolerance);
  const std::uint64_t sum = x.magnitude + y.magnitude;
  // With opposite signs the distance is the sum, which can wrap: -2^63 against 2^64 - 1 gives 2^63
  // - 1, less than x's magnitude.
  if (sum < x.magnitude)  // 2^64 or more apart
    return static_cast<double>(x.magnitude) + static_cast<double>(y.magnitude) <= tolerance;
  return differenceWithin(sum, tolerance);
}
}  // namespace

bool sameWithin(const Json& a, const Json& b, double tolerance) {
  if (a.is_number_integer() && b.is_number_integer()) return integersWithin(a, b, tolerance);
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // Equality is tested first because two equal infinities subtract to NaN, which is within no
    // tolerance.
    return x == y || std::abs(x - y) <= tolerance;
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameWithin(a[i], b[i], tolerance)) return false;
    return true;
  }
  if (a.is_object()) {
    // The sizes are equal and keys are unique, so finding each key of `a` in `b` leaves `b` no
    // extra key.
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !sameWithin(*it, *other, tolerance)) return false;
    }
    return true;
  }
  return a == b;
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

// in_ borrows from own_, so own_ must stay declared before it in the class: members are
// initialized in that order.
TraceRecords::TraceRecords(const std::filesystem::path& file)
    : own_(std::make_unique<TraceFile>()), in_(own_.get()), file_(file.string()) {
  if (auto why = own_->open(file))
    throw LoadError(file_, "", "a readable trace file (" + *why + ")");
}

TraceRecords::TraceRecords(std::streambuf& in, std::string file)
    : in_(&in), file_(std::move(file)) {}

TraceRecords::~TraceRecords() = default;

bool TraceRecords::next() {
  if (ended_) return false;
  const std::size_t number = count_ + 1;
  if (!readTraceLine(*in_, text_, file_, number)) {
    ended_ = true;
    text_.clear();
    record_ = Json();
    return false;
  }
  // The checked reader bounds the nesting, which sameWithin then recurses through.
  try {
    record_ = parseJsonText(text_, file_);
  } catch (const LoadError& e) {
    throw LoadError(file_, placeInLine(number, e.place()), e.expected());
  }
  if (!record_.is_object())
    throw LoadError(file_, placeInLine(number, ""), "a JSON object (one trace record per line)");
  // Advanced only once the record has proved valid, so a line that throws is not counted.
  count_ = number;
  return true;
}

namespace {
// The step of the current record: "?" when it has none, "" past the end.
std::string stepOf(const TraceRecords& t, bool has) {
  if (!has) return "";
  auto it = t.record().find("step");
  return it == t.record().end() ? "?" : it->dump();
}
}  // namespace

bool printTraceDiff(TraceRecords& a, TraceRecords& b, double tolerance, std::ostream& out) {
  std::size_t differ = 0;
  for (std::size_t i = 0;; ++i) {
    // Both sides advance every round. Once the shorter trace has ended, its next() keeps returning
    // false, and each record left in the other counts as a difference.
    const bool ha = a.next(), hb = b.next();
    if (!ha && !hb) break;
    if (ha && hb && sameWithin(a.record(), b.record(), tolerance)) continue;
    ++differ;
    const std::string sa = stepOf(a, ha), sb = stepOf(b, hb);
    out << "record " << i + 1 << " (step "
        << (sa.empty()               ? sb
            : sb.empty() || sa == sb ? sa
                                     : sa + " / " + sb)
        << "):\n";
    // Lines and names come from files: escaped, they cannot drive the terminal.
    out << "  - " << printable(ha ? a.text() : "(end of " + a.file() + ")") << "\n";
    out << "  + " << printable(hb ? b.text() : "(end of " + b.file() + ")") << "\n";
  }
  if (differ == 0) {
    out << "traces match (" << a.count() << " records, numbers within " << tolerance << ")\n";
    return true;
  }
  out << differ << (differ == 1 ? " record differs" : " records differ") << " ("
      << printable(a.file()) << ": " << a.count() << " records, " << printable(b.file()) << ": "
      << b.count() << ")\n";
  return false;
}

bool printTraceDiff(const std::filesystem::path& a, const std::filesystem::path& b,
                    double tolerance, std::ostream& out) {
  TraceRecords ta(a), tb(b);
  return printTraceDiff(ta, tb, tolerance, out);
}

}  // namespace fxkit
