#pragma once
// The drivers a run can choose by name: the CPU reference driver (the default) and the null
// driver, which draws and stores nothing, for runs that want only the trace.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/driver.h"

namespace fxkit {

enum class DriverKind { Cpu, Null };

struct DriverName {
  const char* name;
  DriverKind kind;
};
inline constexpr std::array<DriverName, 2> kDriverNames{{{"cpu", DriverKind::Cpu}, {"null", DriverKind::Null}}};

std::optional<DriverKind> driverKindNamed(std::string_view name);
const char* driverKindName(DriverKind kind);

// What `fxkit render` draws with unless told: a picture is what it is for, so this is meant to
// be the GPU driver once there is one.
inline constexpr DriverKind kRenderDriver = DriverKind::Cpu;

// A new driver of `kind`.
std::unique_ptr<Driver> makeDriver(DriverKind kind);

}  // namespace fxkit
