#pragma once
// The workbench's routes: the page and the JSON API it uses (docs/studio.md). Every request
// must carry the run's token; a refused request changes nothing.
#include <string>

#include "host/studio/studio_server.h"
#include "host/studio/studio_session.h"

namespace fxkit {

inline constexpr std::size_t kStudioTokenBytes = 16;  // random bytes, sent as 32 hex digits

// A new token from the system's random source (/dev/urandom); throws when it cannot be read.
std::string newStudioToken();

HttpResponse handleStudioRequest(StudioSession& session, const std::string& token,
                                 const HttpRequest& request);

}  // namespace fxkit
