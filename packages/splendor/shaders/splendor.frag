#version 300 es
// The photo's brilliance: its darker tones lifted (ins > 0) or deepened (ins < 0) while black and white stay put; iTime is not read.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float ins;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = src.rgb;
  // x (1 - x)^2 peaks at a third of the way up, so the lift lands in the shadows.
  c += 1.5 * ins * c * (1.0 - c) * (1.0 - c);
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
