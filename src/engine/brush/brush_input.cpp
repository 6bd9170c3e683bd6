/*
 * Turns pointer positions into a brush stroke mesh. The input processor maps points from 0..1 to
 * canvas coordinates -1..1, drops those too close together and queues the rest until they are
 * taken. The generator turns each batch of such samples into one sub-mesh, and both keep their
 * last point between calls, so a stroke continues across batches.
 */
#include "engine/brush/brush_input.h"

#include <algorithm>
#include <cmath>

namespace fxkit {

bool BrushInputProcessor::addPoint(Vec2 point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  Vec2 c{std::clamp(point.x, 0.0, 1.0) * 2 - 1, std::clamp(point.y, 0.0, 1.0) * 2 - 1};
  if (last_) {
    // Distance is measured in pixels, and a point under one pixel away is dropped without moving
    // last_, so slow movement adds up until it counts. With half_.x at 360, going from 0.5 to
    // 0.501 is 0.72 pixels and is dropped; 0.502 gives 1.44 and is kept.
    double dx = (c.x - last_->x) * half_.x, dy = (c.y - last_->y) * half_.y;
    if (dx * dx + dy * dy < 1) return false;
  }
  last_ = c;
  pending_.push_back(c);
  return true;
}

std::vector<Vec2> BrushInputProcessor::takeSamples() { return std::exchange(pending_, {}); }

BrushMeshGenerator::BrushMeshGenerator()
    : Component(ComponentKind::BrushMeshGenerator), mesh_(std::make_shared<Mesh>("strokeMesh")) {}

bool BrushMeshGenerator::build(const std::vector<Vec2>& samples) {
  // Written as !(x > 0) so that NaN is refused as well as zero and negatives; canvas() divides by
  // these values.
  if (samples.empty() || !config_ || !(half_.x > 0) || !(half_.y > 0)) return false;
  const double r = std::max(0.0, config_->width() / 2);
  auto canvas = [&](double px, double py) { return Vec3{px / half_.x - 1, py / half_.y - 1, 0}; };
  std::vector<std::uint32_t> indices;
  for (Vec2 s : samples) {
    const Vec2 b{(s.x + 1) * half_.x, (s.y + 1) * half_.y};
    const Vec2 a = last_.value_or(b);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // The segment's normal scaled to the radius. For r = 10 and a move from (100, 100) to (130,
    // 100) it is (0, 10), so the strip runs from y 90 to 110. A first sample has no length, so its
    // strip collapses and only the square around b covers anything.
    const double nx = len > 0 ? -(b.y - a.y) / len * r : 0, ny = len > 0 ? (b.x - a.x) / len * r : 0;
    const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
    mesh_->positions.insert(mesh_->positions.end(),
                            {canvas(a.x + nx, a.y + ny), canvas(b.x + nx, b.y + ny), canvas(b.x - nx, b.y - ny),
                             canvas(a.x - nx, a.y - ny), canvas(b.x - r, b.y - r), canvas(b.x + r, b.y - r),
                             canvas(b.x + r, b.y + r), canvas(b.x - r, b.y + r)});
    // The strip's coordinates run from 1 to -1 across the stroke, the square's from -1 to 1 both
    // ways, so length 1 lies at the brush radius in either quad.
    mesh_->uvs.insert(mesh_->uvs.end(), {{0, 1}, {0, 1}, {0, -1}, {0, -1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    for (std::uint32_t q : {0u, 4u})
      indices.insert(indices.end(), {base + q, base + q + 1, base + q + 2, base + q, base + q + 2, base + q + 3});
    last_ = b;
  }
  mesh_->addSubMesh(std::move(indices));
  return true;
}

std::shared_ptr<const Mesh> BrushMeshGenerator::rangeMesh(int start, int end, const char* name) const {
  start = std::max(start, 0);
  end = std::min(end, mesh_->subMeshCount() - 1);
  if (start > end) return nullptr;
  auto range = std::make_shared<Mesh>(name);
  // All vertices are copied, not just those in range, so the sub-meshes' indices stay valid
  // without shifting.
  range->positions = mesh_->positions;
  range->uvs = mesh_->uvs;
  std::vector<std::uint32_t> indices;
  for (int i = start; i <= end; ++i) {
    const auto& sub = mesh_->subMesh(i)->indices;
    indices.insert(indices.end(), sub.begin(), sub.end());
  }
  range->addSubMesh(std::move(indices));
  return range;
}

}  // namespace fxkit
