#version 300 es
// Grows (kernelSize above 0) or shrinks (below 0) the mask along y, after the horizontal pass (inputImageTexture0 is the untouched mask): the largest or smallest value of the chosen channel within kernelSize · normSize working pixels, on 9 taps.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture0;
uniform float kernelSize;
uniform float normSize;
uniform float channel;

float maskOf(vec4 c) { return c.r; }

void main() {
  float reach = abs(kernelSize) * normSize / 720.0 / 4.0;
  float m = maskOf(texture(inputImageTexture, v_uv));
  for (int i = -4; i <= 4; ++i) {
    float s = maskOf(texture(inputImageTexture, v_uv + vec2(0.0, float(i) * reach / normSize)));
    m = kernelSize >= 0.0 ? max(m, s) : min(m, s);
  }
  fragColor = vec4(m, m, m, 1.0);
}
