/*
 * Looks drivers up by name in kDriverNames and makes them by kind. A build without FXKIT_HAS_GLES
 * leaves out the OpenGL ES code but still accepts its kind. driverUnavailable words the reason it
 * cannot be made, and makeDriver throws that same text.
 */
#include "engine/render/driver_kind.h"

#include <stdexcept>

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"
#if FXKIT_HAS_GLES
#include "engine/gles/gles_driver.h"
#endif

namespace fxkit {

// The match is exact and case-sensitive: "cpu" gives Cpu, while "CPU" or an empty name gives
// nothing.
std::optional<DriverKind> driverKindNamed(std::string_view name) {
  for (const DriverName& d : kDriverNames)
    if (name == d.name) return d.kind;
  return std::nullopt;
}

std::vector<std::string> driverNames() {
  std::vector<std::string> names;
  for (const DriverName& d : kDriverNames) names.emplace_back(d.name);
  return names;
}

const char* driverKindName(DriverKind kind) {
  for (const DriverName& d : kDriverNames)
    if (kind == d.kind) return d.name;
  return "";
}

// The packages tools/deps.sh installs for it.
constexpr const char* kGlesPackages = "libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri";

std::optional<std::string> driverUnavailable(DriverKind kind) {
  if (kind != DriverKind::Gles) return std::nullopt;
#if FXKIT_HAS_GLES
  std::optional<std::string> why = GlesDriver::unavailable();
#else
  std::optional<std::string> why = "this fxkit was built without it (FXKIT_GLES=OFF)";
#endif
  if (!why) return std::nullopt;
  return "the gles driver cannot open OpenGL ES through EGL: " + *why +
         "; install the Debian packages " + kGlesPackages + " (tools/deps.sh does) and rebuild";
}

std::unique_ptr<Driver> makeDriver(DriverKind kind) {
  switch (kind) {
    case DriverKind::Null:
      return std::make_unique<NullDriver>();
    case DriverKind::Gles:
#if FXKIT_HAS_GLES
      if (!GlesDriver::unavailable()) return std::make_unique<GlesDriver>();
#endif
      // Without FXKIT_HAS_GLES this is the case's only statement; driverUnavailable then gives a
      // reason for Gles every time, so there is a text to throw.
      throw std::runtime_error(*driverUnavailable(kind));
    case DriverKind::Cpu:
      break;
  }
  return std::make_unique<CpuDriver>();
}

}  // namespace fxkit
