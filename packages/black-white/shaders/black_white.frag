#version 300 es
// The photo through the level line Slope * x + Bias on every channel, clamped to [0, 1].
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float Slope;
uniform float Bias;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  fragColor = vec4(clamp(Slope * src.rgb + Bias, 0.0, 1.0), src.a);
}
