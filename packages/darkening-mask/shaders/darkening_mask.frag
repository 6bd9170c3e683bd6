#version 300 es
// The photo darkened towards black by uniAlpha where the mask texture maskTexture is opaque (no mask bound: unchanged).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D maskTexture;
uniform float uniAlpha;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float mask = texture(maskTexture, v_uv).a;
  fragColor = vec4(src.rgb * (1.0 - clamp(uniAlpha, 0.0, 1.0) * mask), src.a);
}
