#pragma once
// Every driver the conformance suite runs on, each made as a run makes it (makeDriver). A new
// driver is one more line in suiteDrivers().
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/render/driver_kind.h"
#if FXKIT_HAS_GLES
#include "engine/gles/gles_driver.h"
#endif
#include "host/catalog.h"

namespace fxkit::test {

struct SuiteDriver {
  DriverKind kind;
  bool draws;  // whether it keeps pixels: its cases check pixels, else the calls it receives
  // How many textures the driver holds resources for; empty for a driver that holds none.
  std::function<std::size_t(const Driver&)> kept;

  // Its name for `fxkit run --driver`.
  const char* name() const {
    for (const DriverName& d : kDriverNames)
      if (d.kind == kind) return d.name;
    return "unnamed";
  }
};

inline const std::vector<SuiteDriver>& suiteDrivers() {
  static const std::vector<SuiteDriver> all = {
      {DriverKind::Cpu, true,
       [](const Driver& d) { return dynamic_cast<const CpuDriver&>(d).textureCount(); }},
      {DriverKind::Null, false, {}},
#if FXKIT_HAS_GLES
      {DriverKind::Gles, true,
       [](const Driver& d) { return dynamic_cast<const GlesDriver&>(d).textureCount(); }},
#endif
  };
  return all;
}

inline void PrintTo(const SuiteDriver& d, std::ostream* os) {
  *os << d.name();
}

// Every CPU shader a package may name: the engine's and the families'.
inline std::shared_ptr<const ShaderRegistry> projectShaders() {
  return catalogPackageExtensions().shaders;
}

// A new driver of the kind, shared so that a test may look at it after handing it on.
inline std::shared_ptr<Driver> makeSuiteDriver(const SuiteDriver& d) {
  return makeDriver(d.kind);
}

}  // namespace fxkit::test
