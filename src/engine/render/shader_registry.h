#pragma once
// The CPU backend's shaders: C++ functions kept by name. A package's material names the
// shader it uses; each pass, given the draw's inputs, yields the function run for every
// pixel the draw covers (or nothing, to draw nothing).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/cpu_image.h"
#include "engine/render/material.h"
#include "engine/render/property_block.h"
#include "engine/render/texture.h"

namespace fxkit {

// Global texture bindings do not own their textures: a texture released by its owner is
// unbound, as on a GPU.
using TextureMap = std::map<std::string, std::weak_ptr<Texture>, std::less<>>;

class Sampler;

// What a pass may read: the property block first, then the material, then global textures;
// their pixels are the driver's images.
struct ShaderInputs {
  const Material& material;
  const PropertyBlock* block;
  const TextureMap& globals;
  const CpuImages& images;

  TexturePtr texture(std::string_view name) const;
  // A sampler of the texture bound under the name; nothing when none is bound.
  std::optional<Sampler> sampler(std::string_view name) const;
  // A float or int parameter of the material.
  std::optional<double> number(std::string_view name) const;
};

// A run of covered pixels on one row: `count` RGBA8 pixels from `dst`, the k-th with texture
// coordinates (u + k du, v + k dv).
struct FragmentSpan {
  double u, v, du, dv;
  int count;
  std::uint8_t* dst;
};

using FragmentProgram = std::function<void(const FragmentSpan&)>;
using ShaderPass = std::function<FragmentProgram(const ShaderInputs&)>;

struct CpuShader {
  std::string name;
  std::vector<ShaderPass> passes;
};

class ShaderRegistry {
 public:
  // Starts with the engine's own shaders ("blit").
  ShaderRegistry();
  // Throws std::logic_error when the name is taken.
  void add(CpuShader shader);
  const CpuShader* find(std::string_view name) const;

 private:
  std::map<std::string, CpuShader, std::less<>> shaders_;
};

// Nearest-pixel sampling, clamped to the edges; an image without pixels (or none) reads
// transparent.
class Sampler {
 public:
  explicit Sampler(const CpuImage* image);
  const std::uint8_t* at(double u, double v) const;
  // The texel under the k-th pixel of a span.
  const std::uint8_t* at(const FragmentSpan& s, int k) const { return at(s.u + k * s.du, s.v + k * s.dv); }
  // When the texels under the span's pixels are consecutive in one row (at(s, k) is the
  // first plus k texels for every k, which holds for a texture mapped pixel for pixel), the
  // first of them; for a texture without pixels, a row of transparent black; else null, and
  // the span is read through at(s, k).
  const std::uint8_t* row(const FragmentSpan& s) const;
  bool valid() const { return w_ > 0 && h_ > 0; }
  // The texel, of `size` along an axis, that a coordinate falls in (clamped to the edges).
  static int texel(double coord, int size);

 private:
  const std::uint8_t* data_ = nullptr;
  int w_ = 0, h_ = 0;
};

// Whether two byte ranges of `n` bytes share any byte: a shader that draws a texture onto
// itself reads pixel by pixel, in the order of the span, as the general path does.
inline bool overlaps(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  return std::less<>{}(a, b + n) && std::less<>{}(b, a + n);
}

}  // namespace fxkit
