#version 300 es
// The photo with per-pixel noise: light specks in lightNoise of 256 pixels and dark specks in darkNoise of 256, at strength grayIns, fixed to the photo's pixel grid (imageWidth x imageHeight).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform int imageWidth;
uniform int imageHeight;
uniform float grayIns;
uniform int lightNoise;
uniform int darkNoise;

// A hash of the pixel's position, uniform in [0, 1).
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec2 pixel = floor(v_uv * vec2(max(imageWidth, 1), max(imageHeight, 1)));
  float a = hash(pixel), b = hash(pixel + 0.5);
  float light = step(a, float(lightNoise) / 256.0) * b, dark = step(b, float(darkNoise) / 256.0) * a;
  fragColor = vec4(clamp(src.rgb + grayIns * 0.25 * (light - dark), 0.0, 1.0), src.a);
}
