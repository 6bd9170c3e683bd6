#version 300 es
// One tone curve rendered as a table: texel j of a LUT_WIDTH-wide row holds, on every channel, the piecewise cubic Bezier curve at x = j / (LUT_WIDTH - 1), alpha 1.
precision highp float;

#ifndef LUT_WIDTH
#define LUT_WIDTH 256.0
#endif
// 3 m - 2 points for m anchors: at most 22 anchors.
#define MAX_POINTS 64

in vec2 v_uv;
out vec4 fragColor;

// Anchor, handle, handle, anchor, handle, handle, anchor, ...
uniform vec2 controlPoints[MAX_POINTS];
uniform int pointsNums;

vec2 bezier(vec2 a, vec2 b, vec2 c, vec2 d, float t) {
  float s = 1.0 - t;
  return s * s * s * a + 3.0 * s * s * t * b + 3.0 * s * t * t * c + t * t * t * d;
}

// The curve's y where its x is `x`, by bisection on the segment that spans x; outside the
// anchors the curve is flat. A curve with fewer than two anchors (or more than the table
// holds) is the identity.
float curve(float x) {
  int m = pointsNums;
  if (m < 2 || 3 * m - 2 > MAX_POINTS) return x;
  vec2 first = controlPoints[0], last = controlPoints[3 * (m - 1)];
  if (x <= first.x) return first.y;
  if (x >= last.x) return last.y;
  for (int k = 0; k < m - 1; ++k) {
    vec2 a = controlPoints[3 * k], d = controlPoints[3 * k + 3];
    if (x > d.x) continue;
    vec2 b = controlPoints[3 * k + 1], c = controlPoints[3 * k + 2];
    float lo = 0.0, hi = 1.0;
    for (int i = 0; i < 24; ++i) {
      float mid = 0.5 * (lo + hi);
      if (bezier(a, b, c, d, mid).x > x) hi = mid;
      else lo = mid;
    }
    return bezier(a, b, c, d, 0.5 * (lo + hi)).y;
  }
  return last.y;
}

void main() {
  float x = floor(v_uv.x * LUT_WIDTH) / (LUT_WIDTH - 1.0);
  fragColor = vec4(vec3(clamp(curve(x), 0.0, 1.0)), 1.0);
}
