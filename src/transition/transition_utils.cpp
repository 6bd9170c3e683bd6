/*
 * Supplies package text, materials, render textures, a quad and a log line to the transition code.
 * For a shader, path() places the name, file() reads and normalises the text, and material() pairs
 * two such texts through pass() and has the scene's renderer create the material. These methods
 * keep no state between calls; what they act on comes in through the arguments.
 */
#include "transition/transition_utils.h"

#include "engine/render/material.h"

namespace fxkit {

std::string TransitionUtils::path(std::string_view name, bool fromRoot) {
  return (fromRoot ? std::string() : std::string(kShaderFolder)) + std::string(name);
}

std::optional<std::string> TransitionUtils::file(const Scene& scene, std::string_view name,
                                                 bool fromRoot, std::string* error) const {
  const std::string relative = path(name, fromRoot);
  std::string why;
  std::optional<std::string> raw = scene.assets().readText(relative, &why);
  if (!raw) {
    // Written on failure only, so a caller's string keeps its old content after a successful read.
    if (error) *error = why;
    return std::nullopt;
  }
  // Line by line, each line ended by a line feed (a last line without one gets it).
  std::string text;
  // One extra byte is enough: dropping carriage returns only shortens the text, and at most one
  // line feed is added.
  text.reserve(raw->size() + 1);
  std::size_t start = 0;
  while (start < raw->size()) {
    std::size_t end = raw->find('\n', start);
    if (end == std::string::npos) end = raw->size();
    std::size_t cut = end;
    // The test against start keeps an empty line from reading the byte before it. "a\r\n\nb"
    // becomes "a\n\nb\n", and an empty file stays empty.
    if (cut > start && (*raw)[cut - 1] == '\r') --cut;
    text.append(*raw, start, cut - start).push_back('\n');
    start = end + 1;
  }
  return text;
}

ProgramSources TransitionUtils::pass(const std::string& vertexPath, std::string vertex,
                                     const std::string& fragmentPath, std::string fragment) const {
  return {ShaderSource{vertexPath, std::move(vertex)}, ShaderSource{fragmentPath, std::move(fragment)}};
}

Material* TransitionUtils::material(Scene& scene, const std::string& vertexPath, std::string vertex,
                                    const std::string& fragmentPath, std::string fragment,
                                    std::string name) const {
  return scene.render().createSourceMaterial(
      std::move(name), pass(vertexPath, std::move(vertex), fragmentPath, std::move(fragment)));
}

TexturePtr TransitionUtils::renderTexture(Scene& scene, std::string name, int width, int height,
                                          bool replacing) const {
  TextureDesc desc{.name = std::move(name), .width = width, .height = height, .renderTarget = true};
  RenderTextures& rts = scene.render().renderTextures();
  return replacing ? rts.replace(std::move(desc)) : rts.create(std::move(desc));
}

std::shared_ptr<const Mesh> TransitionUtils::createRectMesh2() const {
  auto m = std::make_shared<Mesh>("rectMesh2");
  // Corners run counter-clockwise from the lower right, each uv being (position + 1) / 2. The two
  // triangles share the diagonal from corner 0 to corner 2.
  m->positions = {{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  m->uvs = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  m->addSubMesh({0, 1, 2, 2, 3, 0});
  return m;
}

void TransitionUtils::log(Scene& scene, std::string_view message) const {
  scene.logger().legacy(6, kTransitionTag, "[" + std::string(kTransitionTag) + "]:" + std::string(message) + " ");
}

}  // namespace fxkit
