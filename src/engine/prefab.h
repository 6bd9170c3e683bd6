#pragma once
// Prefabs: entity subtrees that a package describes in a file of its own (docs/packages.md),
// read when the package loads and copied into the scene while the effect runs.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene.h"

namespace fxkit {

class Prefab {
 public:
  explicit Prefab(std::string path);
  const std::string& path() const { return path_; }
  // Where the package loader reads the subtree to: a scene of the prefab's own, never run or
  // drawn. Its renderers hold the prefab's materials, which live in the effect's render context.
  Scene& source() { return *source_; }
  // The subtree's root (the source's first root entity), or null.
  const Entity* root() const;

  // A copy of the subtree below `parent`, its root named `name`: each renderer with copies of
  // its materials of its own, so that writes to them are traced under the copy's entities.
  // Every entity made is reported as {"op": "entity"}. Null without a root.
  Entity* instantiate(Scene& scene, Entity* parent, std::string name) const;

 private:
  Entity* copy(Scene& scene, const Entity& from, Entity* parent, std::string name) const;

  std::string path_;
  std::unique_ptr<Scene> source_;
};

// The prefabs a package's loader read, by their path in the package.
class Prefabs : public Service {
 public:
  const Prefab* find(std::string_view path) const;
  // Keeps a prefab read whole under its path (replacing one of that path).
  const Prefab& add(std::unique_ptr<Prefab> prefab);

 private:
  std::map<std::string, std::unique_ptr<Prefab>, std::less<>> byPath_;
};

}  // namespace fxkit
