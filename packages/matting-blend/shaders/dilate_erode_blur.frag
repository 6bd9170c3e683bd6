#version 300 es
// Softens the mask's edge: a 5 × 5 box of the chosen channel of alphaMapTexture, spread over inputEdgeSmooth · 20 working pixels (widthOffset, heightOffset a pixel).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D alphaMapTexture;
uniform float inputEdgeSmooth;
uniform float widthOffset;
uniform float heightOffset;
uniform float channel;

float maskOf(vec4 c) { return channel < 0.5 ? c.r : (channel < 1.5 ? c.g : (channel < 2.5 ? c.b : c.a)); }

void main() {
  vec2 step = vec2(widthOffset, heightOffset) * inputEdgeSmooth * 10.0;
  float sum = 0.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) sum += maskOf(texture(alphaMapTexture, v_uv + vec2(float(x), float(y)) * step));
  float m = sum / 25.0;
  fragColor = vec4(m, m, m, 1.0);
}
