#pragma once
// The transition's utility module (`Utils`): reading package files, materials from shader
// sources, render textures, the full-screen quad, the preview flag and the transition log.
// Loading the module makes them available to every controller of the package.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"
#include "engine/render/program.h"
#include "engine/render/texture.h"
#include "engine/scene.h"

namespace fxkit {

class Material;

inline constexpr const char* kShaderFolder = "xshader/";
inline constexpr const char* kTransitionTag = "sadGE";

class TransitionUtils {
 public:
  // The text of a package file, each line followed by a line feed, or nothing when it cannot
  // be read (with the reason in *error). The name is below "xshader/" unless `fromRoot`; it
  // may not leave the package.
  static std::string path(std::string_view name, bool fromRoot);
  std::optional<std::string> file(const Scene& scene, std::string_view name, bool fromRoot,
                                  std::string* error = nullptr) const;
  // The one pass of a run-time material: the two sources for the "gles2" backend (GLSL ES
  // 1.00), whose driver binds the attributes "attPosition" and "attUV"; `vertexPath` and
  // `fragmentPath` name them in messages.
  ProgramSources pass(const std::string& vertexPath, std::string vertex, const std::string& fragmentPath,
                      std::string fragment) const;
  // A material of that name drawn by that pass.
  Material* material(Scene& scene, const std::string& vertexPath, std::string vertex,
                     const std::string& fragmentPath, std::string fragment, std::string name) const;
  // A render texture of that size, not shared; null past the limit, or when the name is taken
  // and not `replacing` (which gives the name a new texture on purpose).
  TexturePtr renderTexture(Scene& scene, std::string name, int width, int height,
                           bool replacing = false) const;
  // The full-screen quad: v grows with y.
  std::shared_ptr<const Mesh> createRectMesh2() const;
  // Preview mode; off in the shipped package.
  bool isDebug = false;
  // The transition log, which controllers write in preview mode only: "[sadGE]:" and the
  // message followed by a space, at the legacy level 6 (error) under the tag "sadGE".
  void log(Scene& scene, std::string_view message) const;
};

}  // namespace fxkit
