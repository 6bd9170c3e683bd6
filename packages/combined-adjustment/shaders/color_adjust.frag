#version 300 es
// The photo through the combined adjustment: white-balance matrix in linear light, level line, brightness, contrast sigmoid, shadow and highlight curves, saturation, light sensation, fade.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;

uniform int u_enableTemperatureTint;
uniform int u_enableSaturation;
uniform int u_enableBrightness;
uniform int u_enableContrast;
uniform int u_enableHighlight;
uniform int u_enableShadow;
uniform int u_enableBlackWhite;
uniform int u_enableLightSensation;
uniform int u_enableFade;

uniform vec3 u_temperatureTintRedVec3;
uniform vec3 u_temperatureTintGreenVec3;
uniform vec3 u_temperatureTintBlueVec3;
uniform float u_saturationParam;
uniform float u_brightnessParam;
uniform float u_contrastPivot;
uniform float u_contrastXFactor;
uniform float u_contrastLeftDiff;
uniform float u_contrastRightDiff;
uniform float u_highlightParam;
uniform float u_shadowParam;
uniform float u_blackWhiteSlope;
uniform float u_blackWhiteBias;
uniform float u_lightSensationParam;
uniform float u_fadeParam;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

vec3 toLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

vec3 toEncoded(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

// The sigmoid around the pivot, bent by the end differences so that it meets 0 at 0 and 1
// at 1; the bend fades out quadratically towards the pivot, which keeps the pivot's value
// and slope.
float contrastCurve(float x) {
  float p = u_contrastPivot;
  float s = 1.0 / (1.0 + exp(-u_contrastXFactor * (x - p)));
  float y = s + p - 0.5;
  if (x <= p) {
    float t = 1.0 - x / p;
    return y + u_contrastLeftDiff * t * t;
  }
  float t = (x - p) / (1.0 - p);
  return y + u_contrastRightDiff * t * t;
}

vec3 shadowCurve(vec3 x, float a) {
  return pow(x, vec3(a)) + (a - 1.0) * (x * x - x * x * x);
}

vec3 highlightCurve(vec3 x, float a) {
  vec3 r = 1.0 - x;
  return 1.0 - pow(r, vec3(a)) - (a - 1.0) * (r * r - r * r * r);
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = src.rgb;
  if (u_enableTemperatureTint == 1) {
    vec3 l = toLinear(c);
    l = vec3(dot(u_temperatureTintRedVec3, l), dot(u_temperatureTintGreenVec3, l),
             dot(u_temperatureTintBlueVec3, l));
    c = toEncoded(clamp(l, 0.0, 1.0));
  }
  if (u_enableBlackWhite == 1) c = clamp(u_blackWhiteSlope * c + u_blackWhiteBias, 0.0, 1.0);
  if (u_enableBrightness == 1) {
    float b = u_brightnessParam;
    c = b >= 0.0 ? c + b * (1.0 - c) : c * (1.0 + b);
  }
  if (u_enableContrast == 1)
    c = clamp(vec3(contrastCurve(c.r), contrastCurve(c.g), contrastCurve(c.b)), 0.0, 1.0);
  if (u_enableShadow == 1) c = clamp(shadowCurve(c, u_shadowParam), 0.0, 1.0);
  if (u_enableHighlight == 1) c = clamp(highlightCurve(c, u_highlightParam), 0.0, 1.0);
  if (u_enableSaturation == 1) c = clamp(mix(vec3(dot(c, kLuma)), c, u_saturationParam), 0.0, 1.0);
  if (u_enableLightSensation == 1) c = clamp(c + u_lightSensationParam * c * (1.0 - c), 0.0, 1.0);
  if (u_enableFade == 1) c = mix(c, 0.25 + 0.5 * c, u_fadeParam);
  fragColor = vec4(c, src.a);
}
