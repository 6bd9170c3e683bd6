#pragma once
// The pass description of a transition ("generalEffect.json"): its passes in drawing order,
// each with its shader files, the passes it reads and its uniform records. Reading is strict
// about the passes (one that cannot be read stops the whole description) and lenient about
// uniforms (one that cannot be used is left out and reported).
#include <string>
#include <vector>

#include "foundation/json_at.h"

namespace fxkit {

inline constexpr const char* kGeneralEffectFile = "generalEffect.json";

// What a uniform's type code asks for.
enum class GEKind {
  TextureFile,      // 1: a texture of the package, bound at start
  Int,              // 2
  Float,            // 3
  Vec2,             // 4
  Vec3,             // 5
  Input,            // 100: transition input 0, every frame
  InputByIndex,     // 103: transition input "inputTextureIndex", every frame
  BuiltinInt,       // 200 to 299: the built-in value of that code, at start
  PassOutput,       // 1000: the output of another pass, every frame
  Progress,         // 3007: the progress, every frame
};

struct GEUniform {
  std::string name;
  int type = 0;
  GEKind kind = GEKind::Float;
  std::vector<double> numbers;  // the "data" elements a numeric type reads
  std::string file;             // type 1: below "xshader/"
  int index = 0;                // "inputEffectIndex" (1000) or "inputTextureIndex" (103)
  std::string place;            // "generalEffect.json: at effect[1].fUniforms[2]", for messages
};

struct GEPass {
  std::string name;
  std::string vertexShader, fragmentShader;  // below "xshader/"
  std::vector<GEUniform> vUniforms, fUniforms;
  std::vector<std::string> inputEffect;
  double viewportWidth = 1, viewportHeight = 1;  // fractions of the output
  std::string place;                             // "generalEffect.json: at effect[0]"
};

struct GEDescription {
  std::vector<GEPass> effect;
};

// The most passes, and uniforms of one pass, a description may hold.
inline constexpr std::size_t kMaxGEPasses = 64;
inline constexpr std::size_t kMaxGEUniforms = 256;

// Throws LoadError naming the file and the place when no pass list can be read: the top is
// not an object or has no "effect" list, a pass is not an object, lacks a text "name",
// "vertexShader" or "fragmentShader", repeats an earlier pass's name, has a malformed
// "inputEffect" or "viewport", or there are too many passes or uniforms. A uniform that
// cannot be used (an unknown type code, too few "data" elements, a field of the wrong type)
// is left out with one message in `skipped`.
GEDescription readGeneralEffect(const JsonAt& top, std::vector<std::string>& skipped);

}  // namespace fxkit
