/*
 * Builds sub-meshes and keeps their boxes. Positions must be filled before addSubMesh, which
 * checks indices against them and measures the box once; positions moved later leave the boxes
 * unchanged.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace fxkit {

Box unite(const Box& a, const Box& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

const SubMesh* Mesh::subMesh(int index) const {
  return index >= 0 && index < subMeshCount() ? &subMeshes_[index] : nullptr;
}

void Mesh::addSubMesh(std::vector<std::uint32_t> indices) {
  std::erase_if(indices, [&](std::uint32_t i) { return i >= positions.size(); });
  // Cuts an incomplete last triangle: 7 indices become 6.
  indices.resize(indices.size() / 3 * 3);
  Box box;
  bool first = true;
  for (std::uint32_t i : indices) {
    const Vec3& p = positions[i];
    box = first ? Box{p, p} : unite(box, Box{p, p});
    first = false;
  }
  // The first box replaces the default one, which would otherwise be united into the bounds.
  bounds_ = subMeshes_.empty() ? box : unite(bounds_, box);
  subMeshes_.push_back({std::move(indices), box});
}

void Mesh::clear() {
  positions.clear();
  uvs.clear();
  subMeshes_.clear();
  bounds_ = {};
}

}  // namespace fxkit
