#pragma once
// Components of scene entities. Layers above add kinds of their own (the host component
// that runs a controller lives in foundation/) by deriving from Component.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/linalg.h"
#include "core/value.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace fxkit {

class Entity;

enum class ComponentKind {
  MeshRenderer,
  SpriteRenderer,
  Camera,
  Transform,
  KeyValueTable,
  Host,
  Text,
  FaceReshape,
  Animator,
  BrushInputProcessor,
  BrushMeshGenerator,
};
const char* componentKindName(ComponentKind k);

class Component {
 public:
  explicit Component(ComponentKind kind) : kind_(kind) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  ComponentKind kind() const { return kind_; }
  Entity* entity() const { return entity_; }
  void attach(Entity* e) { entity_ = e; }

 private:
  ComponentKind kind_;
  Entity* entity_ = nullptr;
};

// Mesh and sprite renderers: what controllers need of both is their materials.
class Renderer : public Component {
 public:
  using Component::Component;
  // Materials are owned by the scene.
  std::vector<Material*> materials;
  // The renderer's per-instance material list, which controllers may hand back to it; the
  // stand-in draws `materials` (the shared list).
  std::vector<Material*> instanceMaterials;
  // What the renderer draws; none: a quad over the whole target (an effect pass).
  std::shared_ptr<const Mesh> mesh;
  Material* material() const { return materials.empty() ? nullptr : materials.front(); }
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() : Renderer(ComponentKind::MeshRenderer) {}
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() : Renderer(ComponentKind::SpriteRenderer) {}
};

// The part of a camera's target it draws into and clears, as fractions of the target's size,
// from its first pixel (where clip space is -1).
struct Viewport {
  double x = 0, y = 0, width = 1, height = 1;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// What a controller changes of a camera at run time; only the keys given change.
struct CameraChange {
  std::optional<int> renderOrder = {};
  std::optional<std::uint64_t> layerMask = {};
  std::optional<TexturePtr> target = {};  // an empty pointer: the scene's output
  std::optional<bool> clear = {};
  std::optional<double> orthographicScale = {};
};

// A layer mask as JSON prints it: a number where a double holds it exactly, else hexadecimal
// text ("0x…").
Value maskValue(std::uint64_t mask);

// The package sets the fields as it loads; controllers change a camera through apply(), which
// reports what changed as {"op": "camera"}.
class Camera : public Component {
 public:
  Camera() : Component(ComponentKind::Camera) {}
  // Changes the keys given that differ from the camera's, traced in one record. A scale that
  // is not a finite number is dropped as every non-finite write is.
  void apply(const CameraChange& change);

  TexturePtr renderTarget;  // empty: the scene's output
  int renderOrder = 0;
  std::uint64_t layerMask = ~0ull;
  bool clear = true;
  Color clearColor{0, 0, 0, 0};
  // Orthographic: clip-space x and y are view-space x and y divided by it.
  double orthographicScale = 1.0;
  // Whether x is divided by the view's width / height as well, so that a unit is as wide as
  // it is tall (a frame placed in pixels stays in pixels); off, full-screen passes span the view.
  bool keepAspect = false;
  Viewport viewport;
};

// What a controller changes of a transform at run time; only the parts given change.
struct TransformChange {
  std::optional<Vec3> position = {};
  std::optional<Vec3> rotation = {};
  std::optional<Vec3> scale = {};
};

class Transform : public Component {
 public:
  Transform() : Component(ComponentKind::Transform) {}
  // Changes the parts given that differ, traced in one record as {"op": "transform"}. A part
  // with a component that is not finite is dropped.
  void apply(const TransformChange& change);

  Vec3 position;
  Vec3 rotation;  // Euler angles in degrees
  Vec3 scale{1, 1, 1};
  // Scaled, then turned about z, then x, then y, then moved.
  Mat4 local() const {
    return translation(position) * rotationDegrees(1, rotation.y) * rotationDegrees(0, rotation.x) *
           rotationDegrees(2, rotation.z) * scaling(scale);
  }
};

// The entity's key-value table; controllers of one effect share values through it. Writes
// go through set(), which traces them.
class KeyValueTable : public Component {
 public:
  KeyValueTable() : Component(ComponentKind::KeyValueTable) {}
  bool has(std::string_view key) const { return entries.find(key) != entries.end(); }
  const Value& get(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? Value::absent() : it->second;
  }
  void set(std::string_view key, Value v);
  ValueMap entries;
};

}  // namespace fxkit
