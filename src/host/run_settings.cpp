#include "host/run_settings.h"

#include <fcntl.h>
#include <unistd.h>

namespace fxkit {

namespace fs = std::filesystem;

std::optional<std::string> prepareOutputFolder(const fs::path& dir) {
  if (dir.empty()) return "an empty path";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot make the folder \"" + dir.string() + "\": " + ec.message();
  if (!fs::is_directory(dir, ec)) return "\"" + dir.string() + "\" is not a folder";
  // Permission bits do not tell (root, read-only mounts): make a file of our own, never
  // opening one that is there already.
  const fs::path probe = dir / (".fxkit-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot write in the folder \"" + dir.string() + "\"";
  ::close(fd);
  fs::remove(probe, ec);
  return std::nullopt;
}

}  // namespace fxkit
