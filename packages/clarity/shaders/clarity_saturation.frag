#version 300 es
// The input's saturation scaled by sat_ratio around each pixel's luma.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float sat_ratio;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float luma = dot(src.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(clamp(mix(vec3(luma), src.rgb, sat_ratio), 0.0, 1.0), src.a);
}
