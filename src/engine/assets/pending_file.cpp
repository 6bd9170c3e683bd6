/*
 * Holds the folder descriptor and name of one file in static storage, where a signal handler can
 * unlink it without allocating. The constructor raises a flag once both are stored, the destructor
 * lowers it, and removal happens only while it is up.
 */
#include "engine/assets/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace fxkit {

namespace {
// Read by a signal handler: plain storage, published by the flag.
volatile std::sig_atomic_t armed = 0;
int pendingDir = -1;
char pendingName[NAME_MAX + 1];

extern "C" void endOnSignal(int signal) {
  removePendingFile();
  // The signal stays blocked while its handler runs, so the raised one takes the default action on
  // return.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
}  // namespace

PendingFile::PendingFile(int dir, const std::string& name) noexcept {
  armed = 0;
  if (name.size() >= sizeof pendingName) return;  // too long to be made at all
  std::memcpy(pendingName, name.c_str(), name.size() + 1);
  pendingDir = dir;
  // Keeps the compiler from moving the stores above past the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = 1;
}

PendingFile::~PendingFile() { armed = 0; }

void removePendingFile() noexcept {
  if (!armed) return;
  armed = 0;
  ::unlinkat(pendingDir, pendingName, 0);
}

void removePendingFileOnSignals() {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = endOnSignal;
    sigemptyset(&act.sa_mask);
    ::sigaction(signal, &act, nullptr);
  }
}

}  // namespace fxkit
