/*
 * Reads both traces in step, one line of each per turn, and stops at the first unequal pair.
 */
#include "host/trace_expect.h"

#include "host/trace_input.h"

namespace fxkit {

std::optional<TraceMismatch> firstMismatch(std::streambuf& expected,
                                           const std::string& expectedFile, std::istream& actual) {
  std::string e, a;
  for (std::size_t line = 1;; ++line) {
    const bool he = readTraceLine(expected, e, expectedFile, line);
    const bool ha = static_cast<bool>(std::getline(actual, a));
    if (!he && !ha) return std::nullopt;
    if (he != ha || e != a) return TraceMismatch{line, he ? std::optional(e) : std::nullopt,
                                                    ha ? std::optional(a) : std::nullopt};
  }
}

}  // namespace fxkit
