#version 300 es
// The photo through the contrast sigmoid around Pivot on every channel, bent by Y0Diff and Y1Diff so that it meets 0 at 0 and 1 at 1.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float Pivot;
uniform float XFactor;
uniform float Y0Diff;
uniform float Y1Diff;

// The bend fades out quadratically towards the pivot, which keeps the pivot's value and slope.
float contrastCurve(float x) {
  float s = 1.0 / (1.0 + exp(-XFactor * (x - Pivot)));
  float y = s + Pivot - 0.5;
  if (x <= Pivot) {
    float t = 1.0 - x / Pivot;
    return y + Y0Diff * t * t;
  }
  float t = (x - Pivot) / (1.0 - Pivot);
  return y + Y1Diff * t * t;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  // The controller writes on the slider's first event; until then the curve is not defined.
  if (XFactor <= 0.0 || Pivot <= 0.0 || Pivot >= 1.0) {
    fragColor = src;
    return;
  }
  vec3 c = vec3(contrastCurve(src.r), contrastCurve(src.g), contrastCurve(src.b));
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
