#version 300 es
// The photo through the S-curve table sCurveTexture (centred on center) per channel at strengths sParamR, sParamG, sParamB, then its saturation scaled by saturation.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
// A row whose texel at x holds the curve's value at x in red; with no texture bound (alpha 0)
// the curve is the identity.
uniform sampler2D sCurveTexture;
uniform float center;
uniform float saturation;
uniform float sParamR;
uniform float sParamG;
uniform float sParamB;

// The table's middle is moved onto `center`, the grey level the curve keeps.
float sCurve(float x) {
  vec4 t = texture(sCurveTexture, vec2(clamp(x - center + 0.5, 0.0, 1.0), 0.5));
  return t.a > 0.0 ? t.r + center - 0.5 : x;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = src.rgb;
  c = mix(c, vec3(sCurve(c.r), sCurve(c.g), sCurve(c.b)), vec3(sParamR, sParamG, sParamB));
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(clamp(mix(vec3(luma), c, saturation), 0.0, 1.0), src.a);
}
