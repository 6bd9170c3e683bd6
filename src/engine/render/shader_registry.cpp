#include "engine/render/shader_registry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/add_once.h"

namespace fxkit {

TexturePtr ShaderInputs::texture(std::string_view name) const {
  if (block)
    if (auto t = block->texture(name)) return t;
  if (auto t = material.getTexture(name)) return t;
  auto it = globals.find(name);
  return it == globals.end() ? nullptr : it->second.lock();
}

std::optional<Sampler> ShaderInputs::sampler(std::string_view name) const {
  TexturePtr t = texture(name);
  if (!t) return std::nullopt;
  auto it = images.find(t->handle());
  return Sampler(it == images.end() ? nullptr : &it->second);
}

std::optional<double> ShaderInputs::number(std::string_view name) const {
  if (auto f = material.getFloat(name)) return f;
  if (auto i = material.getInt(name)) return *i;
  return std::nullopt;
}

// floor(t n) clamped to the edges (NaN: the first). Inside the texture the cast is the floor;
// comparing first keeps huge or NaN coordinates away from it.
int Sampler::texel(double t, int n) {
  const double f = t * n;
  if (f >= 0 && f < n) return static_cast<int>(f);
  return f >= n ? n - 1 : 0;
}

Sampler::Sampler(const CpuImage* image) {
  if (!image || image->width() <= 0 || image->height() <= 0 || !image->data()) return;
  data_ = image->data();
  w_ = image->width();
  h_ = image->height();
}

const std::uint8_t* Sampler::at(double u, double v) const {
  static constexpr std::uint8_t kNone[4] = {0, 0, 0, 0};
  if (!valid()) return kNone;
  return data_ + (static_cast<std::size_t>(texel(v, h_)) * w_ + texel(u, w_)) * 4;
}

const std::uint8_t* Sampler::row(const FragmentSpan& s) const {
  // A texture without pixels reads transparent black wherever it is sampled.
  static constexpr int kZeroRowPixels = 16384;
  static constexpr std::uint8_t kZeroRow[kZeroRowPixels * 4] = {};
  if (!valid()) return s.count <= kZeroRowPixels ? kZeroRow : nullptr;
  if (s.count <= 0 || s.dv != 0) return nullptr;
  // at(s, k) takes floor((u + k du) w). With the first texel coordinate's fraction kept
  // away from whole numbers by more than the drift of k steps of du w from 1 (and the
  // rounding of the products, far below the margin for any texture size allowed), every
  // k lands exactly k texels further on.
  const double first = s.u * w_, step = s.du * w_;
  const double drift = std::abs(step - 1) * (s.count - 1) + 1e-9;
  if (!(first >= 0 && first < w_)) return nullptr;  // no clamping at the edges
  const double fx = static_cast<double>(static_cast<int>(first)), frac = first - fx;  // floor
  if (!(frac > drift && frac < 1 - drift)) return nullptr;
  if (!(fx + (s.count - 1) <= w_ - 1)) return nullptr;
  // The first texel as at(s, 0) finds it, its column already known.
  return data_ + (static_cast<std::size_t>(texel(s.v, h_)) * w_ + static_cast<std::size_t>(fx)) * 4;
}

namespace {
// Pass 0 of "blit": the texture bound as "_MainTex", copied where the quad lands.
FragmentProgram blitPass(const ShaderInputs& in) {
  std::optional<Sampler> src = in.sampler("_MainTex");
  if (!src) return {};
  return [s = *src](const FragmentSpan& f) {
    const std::uint8_t* row = s.row(f);
    if (row && !overlaps(row, f.dst, f.count * 4u))
      return static_cast<void>(std::memcpy(f.dst, row, f.count * 4u));
    for (int k = 0; k < f.count; ++k) std::memcpy(f.dst + k * 4, s.at(f, k), 4);
  };
}
}  // namespace

ShaderRegistry::ShaderRegistry() { add({"blit", {blitPass}}); }

void ShaderRegistry::add(CpuShader shader) {
  std::string name = shader.name;
  addOnce(shaders_, "shader registry", std::move(name), std::move(shader));
}

const CpuShader* ShaderRegistry::find(std::string_view name) const {
  auto it = shaders_.find(name);
  return it == shaders_.end() ? nullptr : &it->second;
}

}  // namespace fxkit
