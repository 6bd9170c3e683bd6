#version 300 es
// Grows (kernelSize above 0) or shrinks (below 0) the mask in a disc of radius · kernelSize · normSize / 720 working pixels: the largest or smallest value of the chosen channel on 8 directions.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float kernelSize;
uniform float normSize;
uniform float channel;
uniform float radius;

float maskOf(vec4 c) { return channel < 0.5 ? c.r : (channel < 1.5 ? c.g : (channel < 2.5 ? c.b : c.a)); }

void main() {
  float reach = abs(kernelSize) * radius / 720.0 / normSize;
  float m = maskOf(texture(inputImageTexture, v_uv));
  for (int i = 0; i < 8; ++i) {
    float a = float(i) * 0.785398;
    float s = maskOf(texture(inputImageTexture, v_uv + reach * vec2(cos(a), sin(a))));
    m = kernelSize >= 0.0 ? max(m, s) : min(m, s);
  }
  fragColor = vec4(m, m, m, 1.0);
}
