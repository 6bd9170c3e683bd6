#include "engine/render/cpu_driver.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/render/raster.h"

namespace fxkit {

namespace {
// The rasteriser covers the whole target: a view on part of it keeps only the part of each
// span inside [x0, x1) × [y0, y1).
FragmentProgram clipToView(FragmentProgram program, const CpuImage& target, int x0, int y0, int x1,
                           int y1) {
  // The target is captured by reference, so the returned program must not outlive the image; draw
  // uses it within a single call.
  return [program = std::move(program), &target, x0, y0, x1, y1](const FragmentSpan& f) {
    // The span's pixels are in storage by now: the rasteriser asked for them.
    const std::size_t at = static_cast<std::size_t>(f.dst - target.data()) / 4;
    // The span carries only a pointer, so its position is recovered from the offset. In a target
    // 100 pixels wide, byte offset 1040 is pixel 260, which is row 2, column 60.
    const int y = static_cast<int>(at / target.width()), x = static_cast<int>(at % target.width());
    if (y < y0 || y >= y1) return;
    const int from = std::max(x, x0), to = std::min(x + f.count, x1);
    if (from >= to) return;
    const int skip = from - x;
    // Cutting the left side must advance the texture coordinates too. A span of 10 from x = 60 in
    // a view covering 63 to 68 skips 3 pixels: u moves by 3 du, dst by 12 bytes, and 5 pixels
    // remain.
    program({f.u + skip * f.du, f.v + skip * f.dv, f.du, f.dv, to - from, f.dst + skip * 4});
  };
}
}  // namespace

// The writable form of image(): one lookup for both.
CpuImage* CpuDriver::imageOf(const Texture& texture) {
  // Casting const away is legal because this method is not const, so the images in the map are not
  // const objects.
  return const_cast<CpuImage*>(std::as_const(*this).image(texture));
}

const CpuImage* CpuDriver::image(const Texture& texture) const {
  auto it = images_.find(texture.handle());
  return it == images_.end() ? nullptr : &it->second;
}

// Storage waits for the first write.
void CpuDriver::createTexture(Texture& texture) {
  // Creating a handle again replaces its image, so earlier pixels are lost.
  images_.insert_or_assign(texture.handle(), CpuImage(texture.width(), texture.height()));
}

void CpuDriver::resizeTexture(Texture& texture) {
  if (CpuImage* i = imageOf(texture)) i->resize(texture.width(), texture.height());
}

void CpuDriver::destroyTexture(Texture& texture) {
  // Must run before the erase, or target_ would point at a destroyed image when the texture of the
  // open view is removed.
  if (target_ == imageOf(texture)) target_ = nullptr;
  images_.erase(texture.handle());
}

// A program runs here when it carries a CPU shader.
bool CpuDriver::createProgram(Program& program) {
  // Nothing is stored on refusal, so a later draw with this program finds no entry and is skipped.
  if (!program.cpu()) return false;
  programs_.insert_or_assign(program.handle(), program.cpu());
  return true;
}
void CpuDriver::destroyProgram(Program& program) {
  programs_.erase(program.handle());
}

void CpuDriver::upload(Texture& texture, std::span<const std::uint8_t> rgba) {
  CpuImage* i = imageOf(texture);
  // The data must match the image's size exactly; a partial upload is ignored as a whole.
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
  if (!target_) return;
  // Clip space maps onto the rectangle as given; what lies outside the target is not drawn.
  view_ = view;
  const int w = target_->width(), h = target_->height();
  // With x = -20 and width 50 on a target 64 wide, the clip starts at 0 and is 30 wide. A view
  // starting at 80 gets a clip at 64 with width 0, since the right side is never clamped below the
  // left.
  clip_ = {std::clamp(view.x, 0, w), std::clamp(view.y, 0, h)};
  clip_.width = std::clamp(view.x + view.width, clip_.x, w) - clip_.x;
  clip_.height = std::clamp(view.y + view.height, clip_.y, h) - clip_.y;
  // Clearing comes last because it depends on target_ and the finished clip rectangle.
  if (view.clear) clearView(*view.clear);
}

void CpuDriver::endView() {
  target_ = nullptr;
}

bool CpuDriver::viewIsWhole() const {
  // Reads target_ unchecked, so it may be called only while a view with a target is open.
  return clip_.x == 0 && clip_.y == 0 && clip_.width == target_->width() &&
         clip_.height == target_->height();
}

void CpuDriver::clearView(const Color& c) {
  if (viewIsWhole()) return target_->fill(c);
  const std::uint8_t px[4] = {unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a)};
  // Transparent black over a texture without storage changes nothing.
  if ((px[0] | px[1] | px[2] | px[3]) == 0 && !target_->hasStorage()) return;
  // An empty clip can start at the target's far edge, where asking for a writable pixel would be
  // out of range.
  if (clip_.width == 0 || clip_.height == 0) return;
  for (int y = clip_.y; y < clip_.y + clip_.height; ++y) {
    std::uint8_t* row = target_->writable(clip_.x, y);
    for (int k = 0; k < clip_.width; ++k) std::memcpy(row + k * 4, px, 4);
  }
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
  // Nearest texel to each pixel's centre, as a sampler reads it. The source column of every
  // destination column is found once; a row whose source row is the one before's repeats it.
  const int w = to->width(), h = to->height(), fromWidth = from->width();
  scaledColumns_.resize(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) scaledColumns_[x] = Sampler::texel((x + 0.5) / w, fromWidth);
  const std::uint8_t* src = from->data();
  std::uint8_t* out = to->writable();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  int lastRow = -1;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* dst = out + y * rowBytes;
    const int sy = Sampler::texel((y + 0.5) / h, from->height());
    if (sy == lastRow) {
      std::memcpy(dst, dst - rowBytes, rowBytes);
      continue;
    }
    const std::uint8_t* srcRow = src + static_cast<std::size_t>(sy) * fromWidth * 4;
    for (int x = 0; x < w; ++x) std::memcpy(dst + x * 4, srcRow + scaledColumns_[x] * 4, 4);
    lastRow = sy;
  }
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
  const Mat4 toClip = view_.projection * d.model;
  const double hw = view_.width * 0.5, hh = view_.height * 0.5;
  auto vertex = [&](std::uint32_t i) {
    const Vec3& p = mesh.positions[i];
    Vec4 q = toClip * Vec4{p.x, p.y, p.z, 1};
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    return RasterVertex{view_.x + (q.x + 1) * hw, view_.y + (q.y + 1) * hh, uv.x, uv.y};
  };
  if (!viewIsWhole())
    program = clipToView(std::move(program), target, clip_.x, clip_.y, clip_.x + clip_.width,
                         clip_.y + clip_.height);
  // A pair of triangles making an axis-aligned rectangle (a quad, a box) runs one span per row.
  const std::vector<std::uint32_t>& ix = sub->indices;
  for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
    const RasterVertex tri[3] = {vertex(ix[t]), vertex(ix[t + 1]), vertex(ix[t + 2])};
    if (t + 5 < ix.size()) {
      const RasterVertex next[3] = {vertex(ix[t + 3]), vertex(ix[t + 4]), vertex(ix[t + 5])};
      if (rasterRectangle(target, tri, next, program)) {
        t += 3;
        continue;
      }
    }
    rasterTriangle(target, tri, program);
  }
}

}  // namespace fxkit
