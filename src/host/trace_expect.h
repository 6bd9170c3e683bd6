#pragma once
// Compares a run's JSON Lines trace with a stored one (a golden trace), line by line, as the
// run writes it: nothing of the run's trace is kept but the line being written, so a long run
// is compared in the memory of one line.
#include <cstddef>
#include <exception>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace fxkit {

struct TraceMismatch {
  std::size_t line;                     // 1-based
  std::optional<std::string> expected;  // none past the end of the stored trace
  std::optional<std::string> actual;    // none past the end of the run's trace
};

// A stream buffer the run's trace is written into. The stored trace, named `expectedFile`, is
// outside input: a line of it longer than kMaxTraceLineBytes or a read that fails is a
// LoadError naming the file and line (host/trace_input.h), which finish() throws. Past the
// first mismatch nothing more is read or kept.
class TraceComparison : public std::streambuf {
 public:
  TraceComparison(std::streambuf& expected, std::string expectedFile)
      : expected_(expected), file_(std::move(expectedFile)) {}

  // Once the run's trace is written: the first line where the two differ, or nothing when
  // they are equal.
  std::optional<TraceMismatch> finish();

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int_type overflow(int_type c) override;

 private:
  bool settled() const { return mismatch_ || error_; }
  void compare(std::string_view actual);  // the run's next whole line

  std::streambuf& expected_;
  std::string file_;
  std::string partial_;  // the run's line being written, when it came in pieces
  std::string expectedLine_;
  std::size_t line_ = 0;  // lines compared
  std::optional<TraceMismatch> mismatch_;
  std::exception_ptr error_;
  bool finished_ = false;
};

// The first line where the two differ, or nothing when they are equal (a whole run's trace in
// `actual`).
std::optional<TraceMismatch> firstMismatch(std::streambuf& expected,
                                           const std::string& expectedFile, std::istream& actual);

}  // namespace fxkit
