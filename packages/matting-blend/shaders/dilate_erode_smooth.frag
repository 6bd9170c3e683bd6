#version 300 es
// The processed mask: the softened mask (smoothMapTexturex) where the edge is soft, the grown mask (inputImageTexture) where it is not, lifted by inputSpill and inverted when enable_reverse is above 0.5.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D smoothMapTexturex;
uniform sampler2D inputImageTexture;
uniform float inputEdgeSmooth;
uniform float inputSpill;
uniform float enable_reverse;
uniform float widthOffset;
uniform float heightOffset;

void main() {
  float soft = texture(smoothMapTexturex, v_uv).r;
  float hard = texture(inputImageTexture, v_uv).r;
  float m = mix(hard, soft, clamp(inputEdgeSmooth * 10.0, 0.0, 1.0));
  m = clamp((m - inputSpill * 0.5) / (1.0 - inputSpill), 0.0, 1.0);
  if (enable_reverse > 0.5) m = 1.0 - m;
  fragColor = vec4(m, m, m, 1.0);
}
