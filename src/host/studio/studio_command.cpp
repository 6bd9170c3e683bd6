/*
 * Picks the drawing driver, then runs the workbench: serveStudio opens the loopback socket, makes
 * the run's token, prints the URL that carries it and passes each whole request to
 * handleStudioRequest. The driver is a field of the setup, so it has to be chosen before a session
 * is built from that setup.
 */
#include "host/studio/studio_command.h"

#include <unistd.h>

#include <atomic>

#include "core/printable.h"
#include "host/debug_socket.h"
#include "host/studio/studio_routes.h"

namespace fxkit {

void chooseStudioDriver(StudioSetup& setup) {
  if (auto why = driverUnavailable(DriverKind::Gles)) {
    setup.driver = DriverKind::Cpu;
    setup.notice = *why +
                   ". The CPU driver draws instead: it has the shaders blit, cutout_brush and "
                   "cutout_eraser only, and draws an effect of other materials without them";
  } else {
    setup.driver = DriverKind::Gles;
  }
}

int serveStudio(StudioSession& session, int port, std::ostream& out, std::ostream& err) {
  const DebugAddress address{"127.0.0.1", port};
  auto listening = listenOn(address);
  if (auto* why = std::get_if<std::string>(&listening)) {
    err << "fxkit: studio: cannot listen on " << printable(addressText(address)) << " ("
        << printable(*why) << ")\n";
    return 1;
  }
  const Listening l = std::get<Listening>(listening);
  const std::string token = newStudioToken();
  // The port comes from the listening socket, since an argument of 0 names none. std::endl flushes
  // the URL before serveHttp blocks.
  out << "fxkit: studio: http://127.0.0.1:" << l.port << "/?token=" << token << std::endl;
  const std::atomic<bool> stop{false};  // a signal ends the process
  serveHttp(
      l.fd, [&](const HttpRequest& r) { return handleStudioRequest(session, token, r); }, stop);
  ::close(l.fd);
  return 0;
}

}  // namespace fxkit
