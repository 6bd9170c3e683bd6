#version 300 es
// The photo graded by lift, gamma, gain and offset per channel (luma component times or plus the colour one), saturation per tonal region, a luma-keeping mix, at strength 1 + Intensity.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float Intensity;
uniform float LiftY;
uniform float LiftR;
uniform float LiftG;
uniform float LiftB;
uniform float LiftS;
uniform float GammaY;
uniform float GammaR;
uniform float GammaG;
uniform float GammaB;
uniform float GammaS;
uniform float GainY;
uniform float GainR;
uniform float GainG;
uniform float GainB;
uniform float GainS;
uniform float OffsetR;
uniform float OffsetG;
uniform float OffsetB;
uniform float OffsetS;
uniform float LumaMix;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 x = src.rgb;
  vec3 lift = LiftY + vec3(LiftR, LiftG, LiftB);
  vec3 gamma = max(GammaY * vec3(GammaR, GammaG, GammaB), 0.01);
  vec3 gain = GainY * vec3(GainR, GainG, GainB);
  // Lift moves the blacks and leaves white, gain scales, gamma bends the middle.
  vec3 c = clamp(gain * (x + lift * (1.0 - x)), 0.0, 1.0);
  c = pow(c, gamma) + vec3(OffsetR, OffsetG, OffsetB);
  // Saturation: lift's in the shadows, gamma's as an exponent on the middle, gain's in the
  // highlights, offset's everywhere.
  float y = dot(clamp(c, 0.0, 1.0), kLuma);
  float shadows = 1.0 - smoothstep(0.0, 0.5, y), highlights = smoothstep(0.5, 1.0, y);
  float sat = (1.0 + LiftS * shadows) * mix(1.0, GainS, highlights) * (1.0 + OffsetS);
  vec3 grey = vec3(y);
  c = grey + (c - grey) * max(sat, 0.0);
  float chroma = length(c - grey);
  if (chroma > 0.0) c = grey + (c - grey) * pow(min(chroma, 1.0), max(GammaS, 0.01) - 1.0);
  // LumaMix in [0, 1] moves towards the grade's colour at the photo's own luma.
  vec3 keepLuma = c + (dot(x, kLuma) - dot(c, kLuma));
  c = mix(c, keepLuma, clamp(LumaMix, 0.0, 1.0));
  fragColor = vec4(clamp(mix(x, c, clamp(1.0 + Intensity, 0.0, 2.0)), 0.0, 1.0), src.a);
}
