#version 300 es
// The mean of five texels of the photo (u_step_x, u_step_y) apart in texture coordinates: one step of the frames' soft glow.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float u_step_x;
uniform float u_step_y;

void main() {
  vec2 stepUv = vec2(u_step_x, u_step_y);
  vec4 sum = vec4(0.0);
  for (int i = -2; i <= 2; ++i) sum += texture(inputImageTexture, v_uv + stepUv * float(i));
  fragColor = sum / 5.0;
}
