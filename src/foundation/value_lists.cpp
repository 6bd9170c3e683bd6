#include "foundation/value_lists.h"

#include <cmath>

namespace fxkit {

bool finiteNumbers(const Value& v, std::span<double> out) {
  if (auto t = v.asVec3(); t && out.size() == 3) {
    out[0] = t->x, out[1] = t->y, out[2] = t->z;
  } else {
    const ValueList* list = v.asList();
    if (!list || list->size() != out.size()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
      auto n = (*list)[i].asNumber();
      if (!n) return false;
      out[i] = *n;
    }
  }
  for (double d : out)
    if (!std::isfinite(d)) return false;
  return true;
}

std::optional<Vec3> vec3Arg(const Value& v) {
  double n[3];
  if (!finiteNumbers(v, n)) return std::nullopt;
  return Vec3{n[0], n[1], n[2]};
}

std::optional<Vec4> colourArg(const Value& v) {
  double c[4];
  if (auto col = v.asColor()) {
    c[0] = col->r, c[1] = col->g, c[2] = col->b, c[3] = col->a;
  } else if (auto vec = v.asVec4()) {
    c[0] = vec->x, c[1] = vec->y, c[2] = vec->z, c[3] = vec->w;
  } else if (!finiteNumbers(v, c)) {
    return std::nullopt;
  }
  for (double x : c)
    if (!std::isfinite(x)) return std::nullopt;
  return Vec4{c[0], c[1], c[2], c[3]};
}

}  // namespace fxkit
