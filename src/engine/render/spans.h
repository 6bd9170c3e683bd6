#pragma once
// Row kernels that CPU shaders (and the benchmarks' floors) share: the run of a span inside
// the unit disc, and RGBA8 rows plus or minus another row's alpha, saturated per byte.
#include <cstdint>

namespace fxkit {

// Whether the k-th pixel of a span, at (u0 + k du, v0 + k dv), lies in the unit disc.
inline bool inUnitDisc(double u0, double v0, double du, double dv, int k) {
  const double u = u0 + k * du, v = v0 + k * dv;
  return u * u + v * v <= 1;
}

// The pixels [begin, end) of a span of `count` that lie in the unit disc (empty: begin ==
// end). Solved once from the quadratic, then settled at both ends with inUnitDisc, so that
// the run is exactly the pixels that pass it.
struct SpanRun {
  int begin = 0, end = 0;
};
SpanRun unitDiscRun(double u0, double v0, double du, double dv, int count);

// d[k] = a[k] plus (or minus) s[k]'s alpha, per channel, saturated; `count` pixels. d may be
// the very row a or s, but overlap them in no other way.
void addAlphaSaturated(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* s, int count);
void subtractAlphaSaturated(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* s, int count);

}  // namespace fxkit
