#version 300 es
// The photo's hue, saturation and lightness shifted per named colour (tent weights between neighbouring colour centres) and per picked hue range (full inside, fading to the outer edges).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
// Shifts (hue, saturation, lightness) of red, orange, yellow, green, cyan, blue, purple, magenta.
uniform vec3 u_defaultParam_1;
uniform vec3 u_defaultParam_2;
uniform vec3 u_defaultParam_3;
uniform vec3 u_defaultParam_4;
uniform vec3 u_defaultParam_5;
uniform vec3 u_defaultParam_6;
uniform vec3 u_defaultParam_7;
uniform vec3 u_defaultParam_8;
// Picked colours: (outer left, inner left, inner right, outer right) hues; all 0 is no range.
uniform vec4 u_userColorHueRange[10];
uniform vec3 u_userParam[10];

// Hues of the named colours, in degrees, in the order of the parameters.
const float kCentres[8] = float[8](0.0, 30.0, 60.0, 120.0, 180.0, 240.0, 270.0, 300.0);
// Degrees of hue per unit of hue shift (a full named slider turns 30 degrees).
const float kHuePerUnit = 0.3;

vec3 rgb2hsl(vec3 c) {
  float mx = max(c.r, max(c.g, c.b)), mn = min(c.r, min(c.g, c.b));
  float d = mx - mn, l = 0.5 * (mx + mn), h = 0.0, s = 0.0;
  if (d > 1e-6) {
    s = l <= 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    if (c.r == mx) h = 60.0 * (c.g - c.b) / d + (c.g < c.b ? 360.0 : 0.0);
    else if (c.g == mx) h = 60.0 * (c.b - c.r) / d + 120.0;
    else h = 60.0 * (c.r - c.g) / d + 240.0;
  }
  return vec3(h, s, l);
}

float hueToChannel(float p, float q, float t) {
  t = fract(t);
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

vec3 hsl2rgb(vec3 hsl) {
  if (hsl.y <= 0.0) return vec3(hsl.z);
  float q = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;
  float p = 2.0 * hsl.z - q, h = hsl.x / 360.0;
  return vec3(hueToChannel(p, q, h + 1.0 / 3.0), hueToChannel(p, q, h), hueToChannel(p, q, h - 1.0 / 3.0));
}

float wrap360(float h) { return mod(mod(h, 360.0) + 360.0, 360.0); }

// 1 at the colour's centre, falling linearly to 0 at the neighbouring centres: the weights of
// all eight sum to 1 at every hue.
float namedWeight(int i, float h) {
  float c = kCentres[i];
  float d = wrap360(h - c);
  if (d <= 180.0) return max(0.0, 1.0 - d / wrap360(kCentres[(i + 1) % 8] - c));
  return max(0.0, 1.0 - (360.0 - d) / wrap360(c - kCentres[(i + 7) % 8]));
}

float rangeWeight(vec4 r, float h) {
  if (r == vec4(0.0)) return 0.0;
  float d = wrap360(h - r.x), a = wrap360(r.y - r.x), b = wrap360(r.z - r.x), e = wrap360(r.w - r.x);
  if (d <= a) return a > 0.0 ? d / a : 1.0;
  if (d <= b) return 1.0;
  if (d <= e) return (e - d) / (e - b);
  return 0.0;
}

vec3 applyShift(vec3 hsl, vec3 shift) {
  float l = hsl.z, z = shift.z / 100.0;
  return vec3(wrap360(hsl.x + kHuePerUnit * shift.x), clamp(hsl.y * (1.0 + shift.y / 100.0), 0.0, 1.0),
              clamp(z >= 0.0 ? l + (1.0 - l) * z : l * (1.0 + z), 0.0, 1.0));
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 hsl = rgb2hsl(src.rgb);
  vec3 named[8] = vec3[8](u_defaultParam_1, u_defaultParam_2, u_defaultParam_3, u_defaultParam_4,
                          u_defaultParam_5, u_defaultParam_6, u_defaultParam_7, u_defaultParam_8);
  vec3 shift = vec3(0.0);
  for (int i = 0; i < 8; ++i) shift += namedWeight(i, hsl.x) * named[i];
  for (int i = 0; i < 10; ++i) shift += rangeWeight(u_userColorHueRange[i], hsl.x) * u_userParam[i];
  // Greys have no hue to belong to.
  shift *= smoothstep(0.0, 0.05, hsl.y);
  if (shift == vec3(0.0)) {
    fragColor = src;
    return;
  }
  fragColor = vec4(hsl2rgb(applyShift(hsl, shift)), src.a);
}
