#version 300 es
// The photo through the R, G and B curve tables, each channel by its own, then through the Y table on every channel, each mixed in by its strength.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
// Tables as curve_lut renders them; a table with no texture bound (alpha 0) is the identity.
uniform sampler2D curveLUTY;
uniform sampler2D curveLUTR;
uniform sampler2D curveLUTG;
uniform sampler2D curveLUTB;
uniform float intensityY;
uniform float intensityR;
uniform float intensityG;
uniform float intensityB;

float lookUp(sampler2D table, float x) {
  vec4 t = texture(table, vec2(x, 0.5));
  return t.a > 0.0 ? t.r : x;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = src.rgb;
  c = vec3(mix(c.r, lookUp(curveLUTR, c.r), intensityR), mix(c.g, lookUp(curveLUTG, c.g), intensityG),
           mix(c.b, lookUp(curveLUTB, c.b), intensityB));
  c = mix(c, vec3(lookUp(curveLUTY, c.r), lookUp(curveLUTY, c.g), lookUp(curveLUTY, c.b)), intensityY);
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
