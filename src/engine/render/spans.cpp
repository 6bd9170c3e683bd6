#include "engine/render/spans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fxkit {

SpanRun unitDiscRun(double u0, double v0, double du, double dv, int count) {
  if (count <= 0) return {};
  const auto in = [&](int k) { return inUnitDisc(u0, v0, du, dv, k); };
  // |p0 + k d|² ≤ 1 as a k² + b k + c ≤ 0: the roots bound the run, and the vertex is its
  // best pixel when there are none (rounding may still let one pass).
  const double a = du * du + dv * dv, b = 2 * (u0 * du + v0 * dv), c = u0 * u0 + v0 * v0 - 1;
  int lo = 0, hi = count - 1;
  if (a > 0 && std::isfinite(a) && std::isfinite(b) && std::isfinite(c)) {
    const double vertex = -b / (2 * a), disc = b * b - 4 * a * c;
    const double half = disc > 0 ? std::sqrt(disc) / (2 * a) : 0;
    const double first = std::ceil(vertex - half), last = std::floor(vertex + half);
    const double top = count - 1;
    if (!(first <= top && last >= 0 && first <= last)) {
      // No pixel between the roots: the one nearest the vertex, or its neighbours, if any.
      const int k = static_cast<int>(std::clamp(std::round(vertex), 0.0, top));
      int found = -1;
      for (int j = std::max(0, k - 1); j <= std::min(count - 1, k + 1) && found < 0; ++j)
        if (in(j)) found = j;
      if (found < 0) return {};
      lo = hi = found;
    } else {
      lo = static_cast<int>(std::max(first, 0.0));
      hi = static_cast<int>(std::min(last, top));
    }
  } else if (!in(0)) {
    return {};  // a constant point outside the disc (or coordinates that are not numbers)
  }
  // Settle the ends on the exact test: shrink while an end fails, grow while a neighbour passes.
  while (lo <= hi && !in(lo)) ++lo;
  while (hi >= lo && !in(hi)) --hi;
  if (lo > hi) return {};
  while (lo > 0 && in(lo - 1)) --lo;
  while (hi < count - 1 && in(hi + 1)) ++hi;
  return {lo, hi + 1};
}

namespace {

template <bool Add>
std::uint8_t saturated(int value, int alpha) {
  return static_cast<std::uint8_t>(Add ? std::min(255, value + alpha) : std::max(0, value - alpha));
}

template <bool Add>
void alphaSaturated(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* s, int count) {
  int k = 0;
#if defined(__SSE2__)
  // Four pixels at a time: each alpha spread over its pixel's bytes, one saturating byte op.
  for (; k + 4 <= count; k += 4) {
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k * 4));
    __m128i alpha = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k * 4)), 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i out = Add ? _mm_adds_epu8(value, alpha) : _mm_subs_epu8(value, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), out);
  }
#endif
  for (; k < count; ++k) {
    const int alpha = s[k * 4 + 3];
    for (int i = 0; i < 4; ++i) d[k * 4 + i] = saturated<Add>(a[k * 4 + i], alpha);
  }
}

}  // namespace

void addAlphaSaturated(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* s, int count) {
  alphaSaturated<true>(d, a, s, count);
}
void subtractAlphaSaturated(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* s, int count) {
  alphaSaturated<false>(d, a, s, count);
}

}  // namespace fxkit
