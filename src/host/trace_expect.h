#pragma once
// Compares a run's JSON Lines trace with a stored one (a golden trace), line by line.
#include <cstddef>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>

namespace fxkit {

struct TraceMismatch {
  std::size_t line;      // 1-based
  std::optional<std::string> expected;  // none past the end of the stored trace
  std::optional<std::string> actual;    // none past the end of the run's trace
};

// The first line where the two differ, or nothing when they are equal. The stored trace,
// named `expectedFile`, is outside input: a line of it longer than kMaxTraceLineBytes or a
// read that fails throws a LoadError naming the file and line (host/trace_input.h).
std::optional<TraceMismatch> firstMismatch(std::streambuf& expected,
                                           const std::string& expectedFile, std::istream& actual);

}  // namespace fxkit
