#include "engine/render/cpu_driver.h"

#include <cstring>

#include "engine/render/raster.h"

namespace fxkit {

CpuImage* CpuDriver::imageOf(const Texture& texture) {
  auto it = images_.find(texture.handle());
  return it == images_.end() ? nullptr : &it->second;
}

const CpuImage* CpuDriver::image(const Texture& texture) const {
  auto it = images_.find(texture.handle());
  return it == images_.end() ? nullptr : &it->second;
}

// Storage waits for the first write.
void CpuDriver::createTexture(Texture& texture) {
  images_.insert_or_assign(texture.handle(), CpuImage(texture.width(), texture.height()));
}

void CpuDriver::resizeTexture(Texture& texture) {
  if (CpuImage* i = imageOf(texture)) i->resize(texture.width(), texture.height());
}

void CpuDriver::destroyTexture(Texture& texture) {
  if (target_ == imageOf(texture)) target_ = nullptr;
  images_.erase(texture.handle());
}

// A program runs here when it carries a CPU shader.
bool CpuDriver::createProgram(Program& program) {
  if (!program.cpu()) return false;
  programs_.insert_or_assign(program.handle(), program.cpu());
  return true;
}
void CpuDriver::destroyProgram(Program& program) {
  programs_.erase(program.handle());
}

void CpuDriver::upload(Texture& texture, std::span<const std::uint8_t> rgba) {
  CpuImage* i = imageOf(texture);
  if (!i || rgba.size() != i->byteSize() || rgba.empty()) return;
  i->assign(rgba.data());
}

void CpuDriver::readPixels(const Texture& texture, std::vector<std::uint8_t>& out) {
  if (const CpuImage* i = imageOf(texture))
    i->read(out);
  else
    out.assign(texture.byteSize(), 0);
}

void CpuDriver::fillTexture(Texture& texture, const Color& color) {
  if (CpuImage* i = imageOf(texture)) i->fill(color);
}

void CpuDriver::beginView(const ViewDesc& view) {
  target_ = view.target ? imageOf(*view.target) : nullptr;
  if (target_ && view.clear) target_->fill(*view.clear);
}

void CpuDriver::endView() {
  target_ = nullptr;
}

// Whole-texture copy: byte for byte at equal sizes, else scaled to the destination's size.
void CpuDriver::copyTexture(const Texture& fromTexture, Texture& toTexture) {
  const CpuImage* from = imageOf(fromTexture);
  CpuImage* to = imageOf(toTexture);
  if (!to || from == to) return;
  if (!from || !from->hasStorage()) {
    to->fill({0, 0, 0, 0});
    return;
  }
  if (from->width() == to->width() && from->height() == to->height()) {
    to->assign(from->data());
    return;
  }
  Sampler s(from);
  for (int y = 0; y < to->height(); ++y)
    for (int x = 0; x < to->width(); ++x)
      std::memcpy(to->writable(x, y), s.at((x + 0.5) / to->width(), (y + 0.5) / to->height()), 4);
}

void CpuDriver::draw(const DrawCall& d) {
  if (!target_ || !d.mesh || !d.material) return;
  CpuImage& target = *target_;
  static const TextureMap kNoGlobals;
  const SubMesh* sub = d.mesh->subMesh(d.subMesh);
  const Program* made = d.material->program();
  auto it = made ? programs_.find(made->handle()) : programs_.end();
  if (it == programs_.end()) return;
  const CpuShader* shader = it->second.get();
  if (!sub || d.pass < 0 || d.pass >= static_cast<int>(shader->passes.size())) return;
  ShaderInputs in{*d.material, d.block, d.globals ? *d.globals : kNoGlobals, images_};
  FragmentProgram program = shader->passes[d.pass](in);
  if (!program) return;
  const Mesh& mesh = *d.mesh;
  const double hw = target.width() * 0.5, hh = target.height() * 0.5;
  auto vertex = [&](std::uint32_t i) {
    const Vec3& p = mesh.positions[i];
    Vec4 q = d.model * Vec4{p.x, p.y, p.z, 1};
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    return RasterVertex{(q.x + 1) * hw, (q.y + 1) * hh, uv.x, uv.y};
  };
  for (std::size_t t = 0; t + 2 < sub->indices.size(); t += 3) {
    const RasterVertex tri[3] = {vertex(sub->indices[t]), vertex(sub->indices[t + 1]),
                                 vertex(sub->indices[t + 2])};
    rasterTriangle(target, tri, program);
  }
}

}  // namespace fxkit
