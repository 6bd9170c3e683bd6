// The CPU shaders of the cutout brush materials. Pass 0 marks the stroke's coverage where
// the generator's texture coordinates lie in the unit disc (round brush ends); pass 1 sets
// the layer, within the drawn box, to the layer before the stroke ("layerTexture") with the
// coverage ("strokeTexture") added or taken away, on every channel.
#include <algorithm>
#include <cstring>

#include "brush/family.h"
#include "engine/shader_registry.h"

namespace fxkit {

namespace {

FragmentProgram coveragePass(const ShaderInputs&) {
  return [](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) {
      const double u = f.u + k * f.du, v = f.v + k * f.dv;
      if (u * u + v * v <= 1) std::memset(f.dst + k * 4, 255, 4);
    }
  };
}

template <bool Add>
FragmentProgram compositePass(const ShaderInputs& in) {
  TexturePtr layer = in.texture("layerTexture"), stroke = in.texture("strokeTexture");
  if (!layer || !stroke) return {};
  return [layer, stroke, l = Sampler(layer.get()), s = Sampler(stroke.get())](const FragmentSpan& f) {
    for (int k = 0; k < f.count; ++k) {
      const std::uint8_t* a = l.at(f, k);
      const int c = s.at(f, k)[3];
      std::uint8_t* d = f.dst + k * 4;
      for (int i = 0; i < 4; ++i)
        d[i] = static_cast<std::uint8_t>(Add ? std::min(255, a[i] + c) : std::max(0, a[i] - c));
    }
  };
}

}  // namespace

void registerBrushShaders(ShaderRegistry& reg) {
  reg.add({"cutout_brush", {coveragePass, compositePass<true>}});
  reg.add({"cutout_eraser", {coveragePass, compositePass<false>}});
}

}  // namespace fxkit
