#pragma once
// The drivers a run can choose by name: the CPU reference driver (the default), the null
// driver, which draws and stores nothing, for runs that want only the trace, and the OpenGL
// ES driver (engine/gles), which only a build with FXKIT_GLES can make.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/driver.h"

namespace fxkit {

enum class DriverKind { Cpu, Null, Gles };

struct DriverName {
  const char* name;
  DriverKind kind;
};
// Every name, in every build: a build without the OpenGL ES driver still knows the name, so
// that choosing it gets driverUnavailable's message rather than "not one of".
inline constexpr std::array<DriverName, 3> kDriverNames{
    {{"cpu", DriverKind::Cpu}, {"null", DriverKind::Null}, {"gles", DriverKind::Gles}}};

std::optional<DriverKind> driverKindNamed(std::string_view name);
// Every name of kDriverNames, in its order.
std::vector<std::string> driverNames();
const char* driverKindName(DriverKind kind);

// What `fxkit render` draws with unless told: a picture is what it is for. Where the build or
// the machine has no OpenGL ES, the render fails with driverUnavailable's message.
inline constexpr DriverKind kRenderDriver = DriverKind::Gles;

// Why a driver of `kind` cannot be made on this machine (one line naming what to install), or
// nothing when it can.
std::optional<std::string> driverUnavailable(DriverKind kind);

// A new driver of `kind`; throws std::runtime_error (with driverUnavailable's message) when
// it cannot be made.
std::unique_ptr<Driver> makeDriver(DriverKind kind);

}  // namespace fxkit
