#version 300 es
// The photo with grey noise around 0 at strength Intensity, its pattern chosen by Seed.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float Intensity;
uniform float Seed;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float n = hash(v_uv * 4096.0 + Seed * 101.0) - 0.5;
  fragColor = vec4(clamp(src.rgb + Intensity * n, 0.0, 1.0), src.a);
}
