#pragma once
// Compares two JSON Lines traces record by record: the same keys and texts, numbers within a
// tolerance. For `fxkit diff`.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/json_at.h"

namespace fxkit {

// Equal JSON values, numbers (also inside arrays and objects) within `tolerance` of each other.
bool sameWithin(const Json& a, const Json& b, double tolerance);

// Opens a trace file (a regular file or a pipe) for reading; why not, when it cannot: "no
// such file", "a folder, not a file", the system's reason.
std::optional<std::string> openTraceFile(const std::filesystem::path& file, std::ifstream& in);

// One JSON Lines trace: each record's line as written and as parsed. A file that cannot be
// read or a line that is not a JSON object (or nests deeper than kMaxJsonDepth, repeats a
// key) fails with a LoadError naming the file and line.
struct TraceLines {
  std::string file;
  std::vector<std::string> text;
  std::vector<Json> records;
};
TraceLines readTraceLines(const std::filesystem::path& file);

struct TraceDifference {
  std::size_t record;  // 0-based; past the end of one trace when only the other has it
};
std::vector<TraceDifference> diffTraces(const TraceLines& a, const TraceLines& b, double tolerance);

// Prints each differing record with its step, both sides, and a closing count; true when the
// traces match.
bool printTraceDiff(const TraceLines& a, const TraceLines& b, double tolerance, std::ostream& out);

}  // namespace fxkit
