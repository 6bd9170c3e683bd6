#pragma once
// `fxkit studio`: the workbench served on the loopback address until the process is ended.
#include <ostream>

#include "host/studio/studio_session.h"

namespace fxkit {

// The driver the workbench draws with: the GLES one where it opens, else the CPU one with the
// notice the page shows.
void chooseStudioDriver(StudioSetup& setup);

// Listens on 127.0.0.1:`port` (0: one the system picks), prints the page's URL with the run's
// token on `out`, and serves. Status 1 when it cannot listen (the reason on `err`).
int serveStudio(StudioSession& session, int port, std::ostream& out, std::ostream& err);

}  // namespace fxkit
