#pragma once
// The shift vectors of both HSL controllers: x = hue, y = saturation, z = lightness or
// brightness, addressed by the slider's position in its key table.
#include <cstddef>

#include "core/linalg.h"

namespace fxkit {

inline double& shiftComponent(Vec3& v, std::size_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace fxkit
