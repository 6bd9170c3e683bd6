#version 300 es
// The photo's saturation scaled by sat / 50 around each pixel's luma (50 leaves it, 0 is grey, 100 doubles it).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float sat;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  float luma = dot(src.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(clamp(mix(vec3(luma), src.rgb, sat / 50.0), 0.0, 1.0), src.a);
}
