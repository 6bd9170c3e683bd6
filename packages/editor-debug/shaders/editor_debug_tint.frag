#version 300 es
// A warm tint of strength ins, pulsing with iTime, so that a field set from the debugger shows.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float ins;
uniform float iTime;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float pulse = 0.5 + 0.5 * sin(iTime * 6.2831853);
  vec3 warm = src.rgb * vec3(1.0 + 0.2 * ins * pulse, 1.0, 1.0 - 0.2 * ins * pulse);
  fragColor = vec4(clamp(warm, 0.0, 1.0), src.a);
}
