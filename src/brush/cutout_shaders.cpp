// The CPU shaders of the cutout brush materials. Pass 0 marks the stroke's coverage where
// the generator's texture coordinates lie in the unit disc (round brush ends); pass 1 sets
// the layer, within the drawn box, to the layer before the stroke ("layerTexture") with the
// coverage ("strokeTexture") added or taken away, on every channel; the inpainting pen's
// lays the coverage over the layer.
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

// The automatic cutout's composite: as the cutout brush's in mask mode 0; in mask mode 1 the
// coverage is the matting mask, whose alpha above "threshold" adds full coverage and below it
// none.
FragmentProgram autoCompositePass(const ShaderInputs& in) {
  if (in.number("maskMode").value_or(0) != 1) return compositePass<true>(in);
  std::optional<Sampler> layer = in.sampler("layerTexture"), stroke = in.sampler("strokeTexture");
  if (!layer || !stroke) return {};
  const double cut = in.number("threshold").value_or(0) * 255;
  return [l = *layer, s = *stroke, cut](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) {
      const std::uint8_t* t = l.at(f, k);
      const int alpha = s.at(f, k)[3] > cut ? 255 : 0;
      std::uint8_t* d = f.dst + k * 4;
      for (int i = 0; i < 4; ++i) d[i] = composite<true>(t[i], alpha);
    }
  };
}

// The recognition cutout: the recognised object's coverage ("strokeTexture") becomes the mask
// where it is drawn, its alpha on every channel.
FragmentProgram recognitionPass(const ShaderInputs& in) {
  std::optional<Sampler> stroke = in.sampler("strokeTexture");
  if (!stroke) return {};
  return [s = *stroke](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) std::memset(f.dst + k * 4, s.at(f, k)[3], 4);
  };
}

// The inpainting pen's composite: the coverage laid over the layer by its alpha, rounded to the
// nearest byte, so that a given coverage image shows as itself.
FragmentProgram overPass(const ShaderInputs& in) {
  std::optional<Sampler> layer = in.sampler("layerTexture"), stroke = in.sampler("strokeTexture");
  if (!layer || !stroke) return {};
  return [l = *layer, s = *stroke](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) {
      const std::uint8_t* t = l.at(f, k);
      const std::uint8_t* c = s.at(f, k);
      const int a = c[3];
      std::uint8_t* d = f.dst + k * 4;
      for (int i = 0; i < 4; ++i)
        d[i] = static_cast<std::uint8_t>((t[i] * (255 - a) + c[i] * a + 127) / 255);
    }
  };
}

}  // namespace

void registerBrushShaders(ShaderRegistry& reg) {
  reg.add({"cutout_brush", {coveragePass, compositePass<true>}});
  reg.add({"cutout_eraser", {coveragePass, compositePass<false>}});
  reg.add({"inpaint_pen", {coveragePass, overPass}});
  reg.add({"auto_cutout_brush", {coveragePass, autoCompositePass}});
  reg.add({"recognition_cutout", {recognitionPass}});
}

}  // namespace fxkit
