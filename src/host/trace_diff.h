#pragma once
// Compares two JSON Lines traces record by record: the same keys and texts, numbers within a
// tolerance. For `fxkit diff`. Both traces are read in step, one record of each at a time, so
// that the memory a comparison takes does not grow with the traces' length.
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "foundation/json_at.h"

namespace fxkit {

class TraceFile;

// Equal JSON values, numbers (also inside arrays and objects) within `tolerance` of each other.
// Two integers (as JSON holds them: up to 64 bits) compare exactly, not as doubles, which
// would take 2^53 + 1 for 2^53.
bool sameWithin(const Json& a, const Json& b, double tolerance);

// One JSON Lines trace read a record at a time: the current record's line as written and as
// parsed. A file that cannot be opened (not a regular file or a pipe: host/trace_input.h)
// fails on construction; reading on, a read that fails, a line longer than kMaxTraceLineBytes
// or one that is not a JSON object (or nests deeper than kMaxJsonDepth, repeats a key) fails
// with a LoadError naming the file and line.
class TraceRecords {
 public:
  explicit TraceRecords(const std::filesystem::path& file);
  // The same from a stream's bytes (a std::stringbuf for bytes in memory), named `file`.
  TraceRecords(std::streambuf& in, std::string file);
  ~TraceRecords();
  TraceRecords(const TraceRecords&) = delete;
  TraceRecords& operator=(const TraceRecords&) = delete;

  // Reads the next record; false at the end of the trace (and from then on).
  bool next();
  const std::string& text() const { return text_; }
  const Json& record() const { return record_; }
  // Records read so far.
  std::size_t count() const { return count_; }
  const std::string& file() const { return file_; }

 private:
  std::unique_ptr<TraceFile> own_;
  std::streambuf* in_ = nullptr;
  std::string file_;
  std::string text_;
  Json record_;
  std::size_t count_ = 0;
  bool ended_ = false;
};

// Prints each differing record with its step and both sides as it meets it, then a closing
// count; true when the traces match. A trace that turns out not to be one stops the
// comparison with its LoadError, after the differences met before it.
bool printTraceDiff(TraceRecords& a, TraceRecords& b, double tolerance, std::ostream& out);
// The same for two files, both opened before either is read.
bool printTraceDiff(const std::filesystem::path& a, const std::filesystem::path& b,
                    double tolerance, std::ostream& out);

}  // namespace fxkit
