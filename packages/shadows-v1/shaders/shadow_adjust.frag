#version 300 es
// The photo's shadows lifted (shadow > 0) or deepened (< 0, shadow in [-100, 100]) per channel, refined by the factors lf (deepest tones), sf1 and sf2.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float shadow;
uniform float lf;
uniform float sf1;
uniform float sf2;

vec3 shadows(vec3 x) {
  vec3 r = 1.0 - x;
  return x + 1.5 * (shadow / 100.0) * x * r * r + lf * x * r * r * r + sf1 * x * x * r + sf2 * x * r * r;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  fragColor = vec4(clamp(shadows(src.rgb), 0.0, 1.0), src.a);
}
