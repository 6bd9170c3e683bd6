#version 300 es
// The photo's shadows lifted (shadow > 0) or deepened (< 0) and its highlights raised (highlight > 0) or lowered (< 0), both in [-100, 100], per channel; the shadows refined by lf, sf1 and sf2.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float shadow;
uniform float highlight;
uniform float lf;
uniform float sf1;
uniform float sf2;

vec3 shadows(vec3 x) {
  vec3 r = 1.0 - x;
  return x + 1.5 * (shadow / 100.0) * x * r * r + lf * x * r * r * r + sf1 * x * x * r + sf2 * x * r * r;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = shadows(src.rgb);
  c += 1.5 * (highlight / 100.0) * c * c * (1.0 - c);
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
