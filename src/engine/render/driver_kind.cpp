#include "engine/render/driver_kind.h"

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"

namespace fxkit {

std::optional<DriverKind> driverKindNamed(std::string_view name) {
  for (const DriverName& d : kDriverNames)
    if (name == d.name) return d.kind;
  return std::nullopt;
}

const char* driverKindName(DriverKind kind) {
  for (const DriverName& d : kDriverNames)
    if (kind == d.kind) return d.name;
  return "";
}

std::unique_ptr<Driver> makeDriver(DriverKind kind) {
  switch (kind) {
    case DriverKind::Null:
      return std::make_unique<NullDriver>();
    case DriverKind::Cpu:
      break;
  }
  return std::make_unique<CpuDriver>();
}

}  // namespace fxkit
