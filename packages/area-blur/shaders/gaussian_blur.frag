#version 300 es
// A Gaussian of GLOWSAMPLE taps each side (macro, default 0: the photo as it is) one texel apart along u_direction, sigma a third of the taps.
precision highp float;

#ifndef GLOWSAMPLE
#define GLOWSAMPLE 0
#endif

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec2 u_direction;

void main() {
  vec4 sum = texture(inputImageTexture, v_uv);
  float total = 1.0;
  vec2 texel = u_direction / vec2(textureSize(inputImageTexture, 0));
  float sigma = max(float(GLOWSAMPLE) / 3.0, 1.0);
  for (int i = 1; i <= GLOWSAMPLE; ++i) {
    float w = exp(-0.5 * float(i * i) / (sigma * sigma));
    sum += w * (texture(inputImageTexture, v_uv + texel * float(i)) + texture(inputImageTexture, v_uv - texel * float(i)));
    total += 2.0 * w;
  }
  fragColor = sum / total;
}
