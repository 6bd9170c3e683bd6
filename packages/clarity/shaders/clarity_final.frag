#version 300 es
// The photo with the pyramid's summed detail detailTexture (around 0.5) added at intensity, spread over nlevel levels (no detail bound: unchanged).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D detailTexture;
uniform float nlevel;
uniform float intensity;

void main() {
  vec4 src = texture(inputImageTexture, v_uv), detail = texture(detailTexture, v_uv);
  float amount = detail.a > 0.0 ? intensity * 8.0 / max(nlevel, 1.0) : 0.0;
  fragColor = vec4(clamp(src.rgb + amount * (detail.rgb - 0.5), 0.0, 1.0), src.a);
}
