#pragma once
// Reading a stored trace (a golden, a trace to compare) line by line. Such a file is outside
// input: only a regular file or a pipe is read (a device such as /dev/zero never ends), a line
// is bounded, and a read that fails is an error, never the end of the trace.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <streambuf>
#include <string>

#include "engine/assets/assets.h"

namespace fxkit {

// The longest line a stored trace may hold, without its newline.
inline constexpr std::size_t kMaxTraceLineBytes = std::size_t{16} << 20;

// A trace file opened for reading, as a stream buffer. A read that fails throws
// std::system_error (readTraceLine turns it into a LoadError).
class TraceFile : public std::streambuf {
 public:
  TraceFile() = default;
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Opens `file`, a regular file or a pipe; why not, when it cannot: "no such file", "a
  // folder, not a file", "not a regular file or a pipe", the system's reason.
  std::optional<std::string> open(const std::filesystem::path& file);
  // Which file it is (for the files a run may not replace).
  FileId id() const { return id_; }

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  FileId id_;
  std::array<char, 1 << 16> buf_{};
};

// The next line of `in` (without its newline) into `line`; false at the end of the trace. A
// line longer than kMaxTraceLineBytes or a read that fails throws a LoadError naming `file`
// and the line's number.
bool readTraceLine(std::streambuf& in, std::string& line, const std::string& file,
                   std::size_t number);

}  // namespace fxkit
