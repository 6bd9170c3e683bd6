#pragma once
// GLSL ES twins of the CPU shaders the driver tests draw with, for drivers that compile
// sources: blit in `#version 300 es`, the brush shaders in `#version 100`. A pass the CPU
// shader does not have discards, as the CPU driver draws nothing for it.
#include <iterator>
#include <optional>
#include <string>
#include <utility>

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

// The brush shaders' frame: pass 0 covers the unit disc, pass 1 is `pass1` (with `uniforms`
// besides the layer and the stroke), any other pass discards.
inline std::string brushSource(const char* uniforms, const std::string& pass1) {
  return std::string(R"(#version 100
precision highp float;
uniform sampler2D layerTexture;
uniform sampler2D strokeTexture;
)") + uniforms + R"(varying vec2 v_uv;
void main() {
#if PASS == 0
  if (dot(v_uv, v_uv) > 1.0) discard;
  gl_FragColor = vec4(1.0);
#elif PASS == 1
)" + pass1 + R"(#else
  discard;
#endif
}
)";
}

// Pass 1 adds (brush) or takes away (eraser) the stroke's alpha from the layer.
inline std::string cutoutSource(const char* combine) {
  return brushSource("", std::string(R"(  vec4 layer = texture2D(layerTexture, v_uv);
  float a = texture2D(strokeTexture, v_uv).a;
  gl_FragColor = clamp(layer )") + combine + R"( vec4(a), 0.0, 1.0);
)");
}

// Pass 1 lays the coverage over the layer by its alpha.
inline std::string inpaintPenSource() {
  return brushSource("", R"(  vec4 stroke = texture2D(strokeTexture, v_uv);
  gl_FragColor = mix(texture2D(layerTexture, v_uv), stroke, stroke.a);
)");
}

// Pass 1 in mask mode 1: full coverage where the mask's alpha is above the threshold.
inline std::string autoCutoutSource() {
  return brushSource("uniform int maskMode;\nuniform float threshold;\n",
                     R"(  float a = texture2D(strokeTexture, v_uv).a;
  if (maskMode == 1) a = a * 255.0 > threshold * 255.0 ? 1.0 : 0.0;
  gl_FragColor = min(texture2D(layerTexture, v_uv) + a, 1.0);
)");
}

// Pass 0: the coverage's alpha on every channel.
inline const char* const kRecognitionSource = R"(#version 100
precision highp float;
uniform sampler2D strokeTexture;
varying vec2 v_uv;
void main() {
#if PASS != 0
  discard;
#endif
  gl_FragColor = vec4(texture2D(strokeTexture, v_uv).a);
}
)";

// Adds every twin as its shader's program; returns how many there are.
inline std::size_t addGlslTwins(RenderContext& ctx) {
  const std::pair<const char*, std::string> twins[] = {
      {"blit", kBlitSource},
      {"cutout_brush", cutoutSource("+")},
      {"cutout_eraser", cutoutSource("-")},
      {"inpaint_pen", inpaintPenSource()},
      {"auto_cutout_brush", autoCutoutSource()},
      {"recognition_cutout", kRecognitionSource},
  };
  for (const auto& [shader, text] : twins)
    ctx.addProgram(shader, ProgramSources{std::nullopt, ShaderSource{std::string("shaders/") + shader + ".frag", text}});
  return std::size(twins);
}

}  // namespace fxkit::test
