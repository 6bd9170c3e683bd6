// The CPU shaders of the cutout brush materials. Pass 0 marks the stroke's coverage where
// the generator's texture coordinates lie in the unit disc (round brush ends); pass 1 sets
// the layer, within the drawn box, to the layer before the stroke ("layerTexture") with the
// coverage ("strokeTexture") added or taken away, on every channel.
#include <algorithm>
#include <cstring>

#include "brush/family.h"
#include "engine/render/shader_registry.h"
#include "engine/render/spans.h"

namespace fxkit {

namespace {

// Pixels whose coordinates lie in the disc become opaque white; the others keep what they
// hold. The disc's run along the span is solved once, then filled.
FragmentProgram coveragePass(const ShaderInputs&) {
  return [](const FragmentSpan& f) {
    const SpanRun run = unitDiscRun(f.u, f.v, f.du, f.dv, f.count);
    if (run.end > run.begin) std::memset(f.dst + run.begin * 4, 0xff, (run.end - run.begin) * 4u);
  };
}

// The layer plus (or minus) the coverage's alpha on every channel, saturated.
template <bool Add>
std::uint8_t composite(int layer, int coverage) {
  return static_cast<std::uint8_t>(Add ? std::min(255, layer + coverage)
                                       : std::max(0, layer - coverage));
}

template <bool Add>
FragmentProgram compositePass(const ShaderInputs& in) {
  std::optional<Sampler> layer = in.sampler("layerTexture"), stroke = in.sampler("strokeTexture");
  if (!layer || !stroke) return {};
  return
      [l = *layer, s = *stroke](const FragmentSpan& f) {
        const std::uint8_t* a = l.row(f);
        const std::uint8_t* c = s.row(f);
        const std::size_t n = f.count * 4u;
        if (a && c && !overlaps(a, f.dst, n) && !overlaps(c, f.dst, n))
          return (Add ? addAlphaSaturated : subtractAlphaSaturated)(f.dst, a, c, f.count);
        for (int k = 0; k < f.count; ++k) {
          const std::uint8_t* t = l.at(f, k);
          const int alpha = s.at(f, k)[3];
          std::uint8_t* d = f.dst + k * 4;
          for (int i = 0; i < 4; ++i) d[i] = composite<Add>(t[i], alpha);
        }
      };
}

}  // namespace

void registerBrushShaders(ShaderRegistry& reg) {
  reg.add({"cutout_brush", {coveragePass, compositePass<true>}});
  reg.add({"cutout_eraser", {coveragePass, compositePass<false>}});
}

}  // namespace fxkit
