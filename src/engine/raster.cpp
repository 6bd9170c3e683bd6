/*
 * Runs command lists on the CPU, writing straight into texture pixels. execute walks the commands
 * in order and carries the current target along; draw turns a mesh into pixel-space triangles, and
 * rasterTriangle calls the fragment program once per covered pixel. Global textures stay set from
 * one execute call to the next, while the target starts again from the default.
 */
#include "engine/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fxkit {

CpuBackend::CpuBackend(std::shared_ptr<const ShaderRegistry> shaders) : shaders_(std::move(shaders)) {}

namespace {

// Whole-texture copy: byte for byte at equal sizes, else scaled to the destination's size.
void copyTexture(const Texture& from, Texture& to) {
  // Source and destination of memcpy may not overlap, and a texture copied onto itself is
  // unchanged anyway.
  if (&from == &to) return;
  if (from.width() == to.width() && from.height() == to.height()) {
    std::memcpy(to.pixels().data(), from.pixels().data(), from.pixels().size());
    return;
  }
  Sampler s(&from);
  // Samples are taken at pixel centres: a destination 2 pixels wide reads the source at 0.25 and
  // 0.75 of its width.
  for (int y = 0; y < to.height(); ++y)
    for (int x = 0; x < to.width(); ++x)
      std::memcpy(to.pixel(x, y), s.at((x + 0.5) / to.width(), (y + 0.5) / to.height()), 4);
}

// The edge function of a→b at p, computed the same way whichever way round the edge is
// walked, so that two triangles sharing it agree on its sign exactly.
double edge(const RasterVertex& a, const RasterVertex& b, double px, double py) {
  // Ordering the ends by x, then y, makes both directions run the same arithmetic. From (0,0) to
  // (4,0) with p at (1,2) the result is 8; walked back it is -8.
  const bool forward = a.x < b.x || (a.x == b.x && a.y < b.y);
  const RasterVertex& p = forward ? a : b;
  const RasterVertex& q = forward ? b : a;
  double e = (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
  return forward ? e : -e;
}

// Which of the two triangles on an edge owns the pixel centres lying exactly on it.
bool ownsTies(const RasterVertex& a, const RasterVertex& b) {
  // Two triangles on either side of an edge walk it in opposite directions once their areas are
  // positive, and exactly one direction passes this test. For the edge between (0,0) and (4,0),
  // that is the walk towards smaller x.
  return b.y > a.y || (b.y == a.y && b.x < a.x);
}

bool inside(double e, bool ties) { return e > 0 || (e == 0 && ties); }

// Clamping happens in double because converting an out-of-range double to int is undefined.
int clampPixel(double v, int n) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(n))); }

}  // namespace

void rasterTriangle(Texture& target, const RasterVertex (&tri)[3], const FragmentProgram& program) {
  const int w = target.width(), h = target.height();
  if (w <= 0 || h <= 0 || !program) return;
  RasterVertex a = tri[0], b = tri[1], c = tri[2];
  for (const auto& p : {a, b, c})
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  double area = edge(a, b, c.x, c.y);
  if (area == 0 || !std::isfinite(area)) return;
  // Swapping two corners turns a clockwise or anticlockwise triangle into one whose interior gives
  // positive edge values. The tie flags must be taken after this, since they depend on the
  // direction of each edge.
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  const bool tieA = ownsTies(b, c), tieB = ownsTies(c, a), tieC = ownsTies(a, b);
  // Pixel centres at i + 0.5 inside the triangle's bounds, clipped to the target.
  const int x0 = clampPixel(std::floor(std::min({a.x, b.x, c.x}) - 0.5), w);
  // The upper bounds are exclusive and slightly generous. For corners spanning x from 1.2 to 3.6,
  // x0 is 0 and x1 is 5; the edge tests reject the pixels outside.
  const int x1 = clampPixel(std::ceil(std::max({a.x, b.x, c.x}) - 0.5) + 1, w);
  const int y0 = clampPixel(std::floor(std::min({a.y, b.y, c.y}) - 0.5), h);
  const int y1 = clampPixel(std::ceil(std::max({a.y, b.y, c.y}) - 0.5) + 1, h);
  const double inv = 1.0 / area;
  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5;
    std::uint8_t* row = target.pixel(0, y);
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5;
      // Each value weighs the corner opposite its edge, and the three sum to area. For (0,0),
      // (4,0), (0,4) at (0.5,0.5) they are 12, 2 and 2 out of 16, so the first corner counts for
      // 0.75.
      const double wa = edge(b, c, px, py), wb = edge(c, a, px, py), wc = edge(a, b, px, py);
      if (!inside(wa, tieA) || !inside(wb, tieB) || !inside(wc, tieC)) continue;
      program({(wa * a.u + wb * b.u + wc * c.u) * inv, (wa * a.v + wb * b.v + wc * c.v) * inv, row + x * 4});
    }
  }
}

void CpuBackend::draw(const cmd::DrawMesh& d, Texture& target) {
  const SubMesh* sub = d.mesh->subMesh(d.subMesh);
  const CpuShader* shader = shaders_ ? shaders_->find(d.material->shader()) : nullptr;
  if (!sub || !shader || d.pass < 0 || d.pass >= static_cast<int>(shader->passes.size())) return;
  ShaderInputs in{*d.material, d.block ? &*d.block : nullptr, globals_};
  FragmentProgram program = shader->passes[d.pass](in);
  if (!program) return;
  const Mesh& mesh = *d.mesh;
  const double hw = target.width() * 0.5, hh = target.height() * 0.5;
  auto vertex = [&](std::uint32_t i) {
    const Vec3& p = mesh.positions[i];
    Vec4 q = d.model * Vec4{p.x, p.y, p.z, 1};
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
    // Clip coordinates from -1 to 1 span the target: x = 0 lands at 100 in a target 200 wide, and
    // y = -1 at row 0.
    return RasterVertex{(q.x + 1) * hw, (q.y + 1) * hh, uv.x, uv.y};
  };
  // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
  for (std::size_t t = 0; t + 2 < sub->indices.size(); t += 3) {
    const RasterVertex tri[3] = {vertex(sub->indices[t]), vertex(sub->indices[t + 1]), vertex(sub->indices[t + 2])};
    rasterTriangle(target, tri, program);
  }
}

void CpuBackend::execute(const CommandList& commands, const TexturePtr& defaultTarget) {
  TexturePtr target = defaultTarget;
  for (const Command& c : commands) {
    if (auto* s = std::get_if<cmd::SetTarget>(&c)) {
      // A null texture here makes later clears and draws do nothing until another target is set;
      // copies still run.
      target = s->target;
    } else if (auto* cl = std::get_if<cmd::Clear>(&c)) {
      if (target) target->fill(cl->color);
    } else if (auto* cp = std::get_if<cmd::Copy>(&c)) {
      if (cp->from && cp->to) copyTexture(*cp->from, *cp->to);
    } else if (auto* d = std::get_if<cmd::DrawMesh>(&c)) {
      if (target) draw(*d, *target);
    } else if (auto* g = std::get_if<cmd::SetGlobalTexture>(&c)) {
      globals_.insert_or_assign(g->name, g->texture);
    }
  }
}

}  // namespace fxkit
