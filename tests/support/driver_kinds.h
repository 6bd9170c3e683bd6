#pragma once
// Every driver the conformance suite runs on. A new driver is one more line in drivers().
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/render/null_driver.h"
#include "host/catalog.h"

namespace fxkit::test {

struct DriverKind {
  const char* name;
  bool draws;  // whether it keeps pixels: its cases check pixels, else the calls it receives
  std::function<std::shared_ptr<Driver>(std::shared_ptr<const ShaderRegistry>)> make;
  // How many textures the driver holds resources for; empty for a driver that holds none.
  std::function<std::size_t(const Driver&)> kept;
};

inline const std::vector<DriverKind>& drivers() {
  static const std::vector<DriverKind> kinds = {
      {"cpu", true, [](auto shaders) { return std::make_shared<CpuDriver>(shaders); },
       [](const Driver& d) { return dynamic_cast<const CpuDriver&>(d).textureCount(); }},
      {"null", false, [](auto) { return std::make_shared<NullDriver>(); }, {}},
  };
  return kinds;
}

inline void PrintTo(const DriverKind& k, std::ostream* os) {
  *os << k.name;
}

// Every CPU shader a package may name: the engine's and the families'.
inline std::shared_ptr<const ShaderRegistry> projectShaders() {
  return catalogPackageExtensions().shaders;
}

}  // namespace fxkit::test
