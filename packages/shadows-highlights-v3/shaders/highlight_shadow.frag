#version 300 es
// The photo through the shadow curve x^SA + (SA - 1)(x^2 - x^3) and then the highlight curve 1 - (1 - x)^HA - (HA - 1)((1 - x)^2 - (1 - x)^3), per channel.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float SA;
uniform float HA;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 x = src.rgb;
  x = clamp(pow(x, vec3(SA)) + (SA - 1.0) * (x * x - x * x * x), 0.0, 1.0);
  vec3 r = 1.0 - x;
  x = 1.0 - pow(r, vec3(HA)) - (HA - 1.0) * (r * r - r * r * r);
  fragColor = vec4(clamp(x, 0.0, 1.0), src.a);
}
