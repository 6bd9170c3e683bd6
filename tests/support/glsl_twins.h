#pragma once
// GLSL ES twins of the CPU shaders the driver tests draw with, for drivers that compile
// sources: blit in `#version 300 es`, the brush shaders in `#version 100`. A pass the CPU
// shader does not have discards, as the CPU driver draws nothing for it.
#include <optional>
#include <string>

#include "engine/render/render_context.h"

namespace fxkit::test {

inline const char* const kBlitSource = R"(#version 300 es
precision highp float;
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;
void main() {
#if PASS != 0
  discard;
#endif
  fragColor = texture(_MainTex, v_uv);
}
)";

inline std::string cutoutSource(const char* combine) {
  return std::string(R"(#version 100
precision highp float;
uniform sampler2D layerTexture;
uniform sampler2D strokeTexture;
varying vec2 v_uv;
void main() {
#if PASS == 0
  if (dot(v_uv, v_uv) > 1.0) discard;
  gl_FragColor = vec4(1.0);
#elif PASS == 1
  vec4 layer = texture2D(layerTexture, v_uv);
  float a = texture2D(strokeTexture, v_uv).a;
  gl_FragColor = clamp(layer )") + combine + R"( vec4(a), 0.0, 1.0);
#else
  discard;
#endif
}
)";
}

inline void addGlslTwins(RenderContext& ctx) {
  auto frag = [](const char* shader, std::string text) {
    return ProgramSources{std::nullopt, ShaderSource{std::string("shaders/") + shader + ".frag",
                                                     std::move(text)}};
  };
  ctx.addProgram("blit", frag("blit", kBlitSource));
  ctx.addProgram("cutout_brush", frag("cutout_brush", cutoutSource("+")));
  ctx.addProgram("cutout_eraser", frag("cutout_eraser", cutoutSource("-")));
}

}  // namespace fxkit::test
