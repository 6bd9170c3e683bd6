#pragma once
// A file being written under a temporary name (a snapshot, before it is renamed over its own
// name) is removed when a signal ends the process, so that a run stopped by SIGTERM, SIGINT
// or SIGHUP leaves no temporary file behind. One such file at a time: writes are sequential.
#include <string>

namespace fxkit {

// While alive, the file `name` in the open folder `dir` is the one being written.
class PendingFile {
 public:
  PendingFile(int dir, const std::string& name) noexcept;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
};

// Removes the file being written, if any. Async-signal-safe.
void removePendingFile() noexcept;

// Handlers for SIGTERM, SIGINT and SIGHUP that remove the file being written, then end the
// process as the signal would have. A signal ignored at the start stays ignored.
void removePendingFileOnSignals();

}  // namespace fxkit
