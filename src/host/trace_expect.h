#pragma once
// Compares a run's JSON Lines trace with a stored one (a golden trace), line by line.
#include <istream>
#include <optional>
#include <string>

namespace fxkit {

struct TraceMismatch {
  std::size_t line;      // 1-based
  std::optional<std::string> expected;  // none past the end of the stored trace
  std::optional<std::string> actual;    // none past the end of the run's trace
};

// The first line where the two differ, or nothing when they are equal.
std::optional<TraceMismatch> firstMismatch(std::istream& expected, std::istream& actual);

}  // namespace fxkit
