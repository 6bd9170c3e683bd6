/*
 * Serves a stored trace through a stream buffer over a raw descriptor and cuts it into lines of
 * bounded length. open() vets the file and leaves the get area empty, underflow() refills it, and
 * readTraceLine() takes one character at a time, so a system read happens only when the buffer has
 * run out. A failed read leaves underflow() as std::system_error and becomes a LoadError in
 * readTraceLine().
 */
#include "host/trace_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "foundation/load_error.h"

namespace fxkit {

namespace {
std::optional<std::string> kindProblem(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "not a regular file or a pipe";
  return std::nullopt;
}
}  // namespace

TraceFile::~TraceFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> TraceFile::open(const std::filesystem::path& file) {
  // Judged before opening, as opening a device may already do something; judged again on
  // what was opened, in case the name changed in between. A named pipe blocks here until
  // its writer comes, as a reader of a pipe expects.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0)
    return errno == ENOENT ? std::string("no such file") : std::string(std::strerror(errno));
  if (auto why = kindProblem(st)) return why;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string(std::strerror(errno));
  if (::fstat(fd, &st) != 0 || kindProblem(st)) {
    // The reason is built before the close, which may change errno.
    const std::string why = kindProblem(st).value_or(std::strerror(errno));
    ::close(fd);
    return why;
  }
  // The earlier file is given up only after the new one has passed, so a failed open() leaves it
  // readable.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  id_ = {st.st_dev, st.st_ino};
  // Three equal pointers make an empty get area: bytes left from an earlier file are dropped and
  // the next read calls underflow().
  setg(buf_.data(), buf_.data(), buf_.data());
  return std::nullopt;
}

TraceFile::int_type TraceFile::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  ssize_t n;
  // A read interrupted by a signal has failed to deliver anything yet, so it is repeated rather
  // than reported.
  do n = ::read(fd_, buf_.data(), buf_.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) throw std::system_error(errno, std::generic_category());
  if (n == 0) return traits_type::eof();
  setg(buf_.data(), buf_.data(), buf_.data() + n);
  return traits_type::to_int_type(*gptr());
}

bool readTraceLine(std::streambuf& in, std::string& line, const std::string& file,
                   std::size_t number) {
  line.clear();
  const auto place = [number] { return "line " + std::to_string(number); };
  try {
    for (;;) {
      const auto c = in.sbumpc();
      // A last line without a newline still counts: "a\nb" gives "a", then "b", then false.
      if (c == std::streambuf::traits_type::eof()) return !line.empty();
      if (c == '\n') return true;
      // Tested before the character is added, so a line of exactly the limit passes if its newline
      // comes next.
      if (line.size() == kMaxTraceLineBytes)
        throw LoadError(file, place(),
                        "a line of at most " + std::to_string(kMaxTraceLineBytes) + " bytes");
      line.push_back(std::streambuf::traits_type::to_char_type(c));
    }
  } catch (const std::system_error& e) {
    throw LoadError(file, place(), "a trace that can be read (" + e.code().message() + ")");
  }
}

}  // namespace fxkit
