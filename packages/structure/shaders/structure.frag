#version 300 es
// The photo's local contrast raised (structureStrength > 0) or softened (< 0): each pixel's luma moved away from the local mean stereoH, relative to the local spread stereoS (no images bound: unchanged).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
// The algorithm's images: local mean and local spread of the luma, over the photo.
uniform sampler2D stereoH;
uniform sampler2D stereoS;
uniform float structureStrength;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec4 mean = texture(stereoH, v_uv), spread = texture(stereoS, v_uv);
  if (mean.a == 0.0 || spread.a == 0.0) {
    fragColor = src;
    return;
  }
  float y = dot(src.rgb, kLuma);
  float detail = (y - mean.r) / max(spread.r, 0.05);
  fragColor = vec4(clamp(src.rgb + 0.1 * structureStrength * detail, 0.0, 1.0), src.a);
}
