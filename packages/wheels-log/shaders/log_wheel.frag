#version 300 es
// The photo graded by colour offsets and saturation per tonal region (shadows below RugDown, highlights above RugUP, soft borders) plus a global offset, at strength 1 + Intensity.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float Intensity;
uniform float ShadowR;
uniform float ShadowG;
uniform float ShadowB;
uniform float ShadowS;
uniform float MidtoneR;
uniform float MidtoneG;
uniform float MidtoneB;
uniform float MidtoneS;
uniform float HightlightsR;
uniform float HightlightsG;
uniform float HightlightsB;
uniform float HightlightsS;
uniform float OffsetR;
uniform float OffsetG;
uniform float OffsetB;
uniform float OffsetS;
uniform float RugDown;
uniform float RugUP;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// Channel offset per unit of a wheel value, and saturation change per unit.
const float kOffsetPerUnit = 0.1;
const float kSaturationPerUnit = 0.5;
// Half the width of the soft border between two regions.
const float kSoftness = 0.1;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 x = src.rgb;
  float y = dot(x, kLuma);
  float shadows = 1.0 - smoothstep(RugDown - kSoftness, RugDown + kSoftness, y);
  float highlights = smoothstep(RugUP - kSoftness, RugUP + kSoftness, y);
  float mids = max(0.0, 1.0 - shadows - highlights);
  vec4 grade = shadows * vec4(ShadowR, ShadowG, ShadowB, ShadowS) +
               mids * vec4(MidtoneR, MidtoneG, MidtoneB, MidtoneS) +
               highlights * vec4(HightlightsR, HightlightsG, HightlightsB, HightlightsS) +
               vec4(OffsetR, OffsetG, OffsetB, OffsetS);
  vec3 c = x + kOffsetPerUnit * grade.rgb;
  float g = dot(c, kLuma);
  c = g + (c - g) * max(0.0, 1.0 + kSaturationPerUnit * grade.a);
  fragColor = vec4(clamp(mix(x, c, clamp(1.0 + Intensity, 0.0, 2.0)), 0.0, 1.0), src.a);
}
