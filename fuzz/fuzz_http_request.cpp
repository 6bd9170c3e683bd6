// The workbench's request reader and its routes: any bytes as what a connection sends. A
// request read whole goes to the routes of a workbench on a sample package, with the run's
// token known here ("fuzz"), so that requests get past it. Every answer must be a status of
// 200 to 599 with a JSON body, the page or the picture.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/studio/studio_routes.h"

using namespace fxkit;

namespace {

StudioSession& session() {
  static std::optional<StudioSession> s;
  if (!s) {
    StudioSetup setup;
    setup.package = std::filesystem::path(FXKIT_SOURCE_DIR) / "packages/combined-adjustment";
    setup.outDir = std::filesystem::temp_directory_path() / "fxkit-fuzz-studio";
    std::filesystem::create_directories(setup.outDir);
    setup.photo = std::get<PhotoFile>(
        openPhoto(std::filesystem::path(FXKIT_SOURCE_DIR) / "examples/photos/sample.png"));
    s.emplace(std::move(setup));
  }
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const HttpParse p = parseHttpRequest(bytes);
  if (p.state == HttpParse::State::Refused && (p.status < 400 || p.status > 599 || p.error.empty()))
    __builtin_trap();
  if (p.state != HttpParse::State::Done) return 0;
  // What it took is a request of its own, read the same way.
  if (p.consumed > size || p.request.body.size() > kMaxStudioBodyBytes ||
      parseHttpRequest(bytes.substr(0, p.consumed)).consumed != p.consumed)
    __builtin_trap();
  StudioSession& s = session();
  // A short recording keeps each run of its steps short.
  if (s.steps().size() > 16) s.reset();
  const HttpResponse r = handleStudioRequest(s, "fuzz", p.request);
  if (r.status < 200 || r.status > 599) __builtin_trap();
  if (r.contentType == "application/json" && !Json::accept(r.body)) __builtin_trap();
  return 0;
}
