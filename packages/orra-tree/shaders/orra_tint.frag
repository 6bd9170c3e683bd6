#version 300 es
// One pass of an Orra tree: its input, warmed by u_intensity and pulsing slowly with u_time; the photo where no input is bound.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float u_time;
uniform float u_intensity;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float pulse = 0.5 + 0.5 * sin(u_time);
  vec3 warm = src.rgb * vec3(1.0 + 0.1 * pulse, 1.0, 1.0 - 0.1 * pulse);
  fragColor = vec4(mix(src.rgb, clamp(warm, 0.0, 1.0), u_intensity), src.a);
}
