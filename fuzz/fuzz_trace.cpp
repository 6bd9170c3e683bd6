// The trace reader of `fxkit diff` and `fxkit run --expect`: the input is two traces, split at
// the first NUL (the second is the first when there is none), written as files and read,
// compared and printed as `diff` does, and compared line by line as `--expect` does.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "host/trace_diff.h"
#include "host/trace_expect.h"
#include "host/trace_input.h"

using namespace fxkit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string a = input.substr(0, cut);
  const std::string b = cut == std::string::npos ? a : input.substr(cut + 1);
  const auto& dir = fuzz::ownFolder("fuzz_trace");
  const auto fileA = dir / "a.trace.jsonl", fileB = dir / "b.trace.jsonl";
  std::ofstream(fileA, std::ios::binary | std::ios::trunc) << a;
  std::ofstream(fileB, std::ios::binary | std::ios::trunc) << b;
  try {
    TraceFile expected;
    if (!expected.open(fileA)) {
      std::istringstream actual(b);
      (void)firstMismatch(expected, fileA.string(), actual);
    }
  } catch (const LoadError&) {
  }
  std::ostringstream out;
  try {
    // A tolerance from the first byte: exact, small, and one that swallows every number.
    const double tolerance[] = {0, 1e-6, 1e308};
    printTraceDiff(fileA, fileB, tolerance[size ? data[0] % 3 : 0], out);
  } catch (const LoadError&) {
  }
  try {
    if (!printTraceDiff(fileA, fileA, 0, out)) __builtin_trap();  // a trace always matches itself
  } catch (const LoadError&) {
  }
  return 0;
}
