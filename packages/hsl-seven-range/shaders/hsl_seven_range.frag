#version 300 es
// The photo's hue, saturation and lightness shifted per range of seven (red, orange, yellow, green, cyan, blue, magenta), each pixel weighted by tents between neighbouring range centres.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
// Shifts (hue in degrees, saturation in percent, lightness in percent) of ranges 1 to 7.
uniform vec3 hsl_param_0;
uniform vec3 hsl_param_1;
uniform vec3 hsl_param_2;
uniform vec3 hsl_param_3;
uniform vec3 hsl_param_4;
uniform vec3 hsl_param_5;
uniform vec3 hsl_param_6;

// Hues of the range centres, in degrees, in the order of the parameters.
const float kCentres[7] = float[7](0.0, 30.0, 60.0, 120.0, 180.0, 240.0, 300.0);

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

// 1 at the range's centre, falling linearly to 0 at the neighbouring centres: the weights of
// all seven sum to 1 at every hue.
float rangeWeight(int i, float h) {
  float c = kCentres[i];
  float d = wrap360(h - c);
  if (d <= 180.0) return max(0.0, 1.0 - d / wrap360(kCentres[(i + 1) % 7] - c));
  return max(0.0, 1.0 - (360.0 - d) / wrap360(c - kCentres[(i + 6) % 7]));
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 hsl = rgb2hsl(src.rgb);
  vec3 params[7] = vec3[7](hsl_param_0, hsl_param_1, hsl_param_2, hsl_param_3, hsl_param_4,
                           hsl_param_5, hsl_param_6);
  vec3 shift = vec3(0.0);
  for (int i = 0; i < 7; ++i) shift += rangeWeight(i, hsl.x) * params[i];
  // Greys have no hue to belong to.
  shift *= smoothstep(0.0, 0.05, hsl.y);
  if (shift == vec3(0.0)) {
    fragColor = src;
    return;
  }
  float z = shift.z / 100.0;
  vec3 moved = vec3(wrap360(hsl.x + shift.x), clamp(hsl.y * (1.0 + shift.y / 100.0), 0.0, 1.0),
                    clamp(z >= 0.0 ? hsl.z + (1.0 - hsl.z) * z : hsl.z * (1.0 + z), 0.0, 1.0));
  fragColor = vec4(hsl2rgb(moved), src.a);
}
