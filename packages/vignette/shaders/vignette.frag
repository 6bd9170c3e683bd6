#version 300 es
// The photo's corners darkened (out_huagan < 0) or lightened (> 0): a black or white layer, blended by mode blendMode, over an elliptic ramp of radii radius, at opacity |out_huagan| * alphaFactor; none while the slider huagan is 0.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec2 radius;
uniform float huagan;
uniform float out_huagan;
uniform int blendMode;
uniform float alphaFactor;

// 0 normal, 1 multiply, 2 soft light, 3 overlay, 4 screen, 5 darken, 6 lighten,
// 7 colour dodge, 8 colour burn, 9 linear light; any other index blends as normal.
vec3 blendLayer(vec3 base, vec3 layer, int mode) {
  if (mode == 1) return base * layer;
  if (mode == 2)
    return mix(base - (1.0 - 2.0 * layer) * base * (1.0 - base),
               base + (2.0 * layer - 1.0) * (sqrt(base) - base), step(0.5, layer));
  if (mode == 3)
    return mix(2.0 * base * layer, 1.0 - 2.0 * (1.0 - base) * (1.0 - layer), step(0.5, base));
  if (mode == 4) return 1.0 - (1.0 - base) * (1.0 - layer);
  if (mode == 5) return min(base, layer);
  if (mode == 6) return max(base, layer);
  if (mode == 7) return min(base / max(1.0 - layer, 1e-5), 1.0);
  if (mode == 8) return 1.0 - min((1.0 - base) / max(layer, 1e-5), 1.0);
  if (mode == 9) return clamp(base + 2.0 * layer - 1.0, 0.0, 1.0);
  return layer;
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  // The eased value is about -0.478 at the neutral slider (the negative side's curve at its
  // middle): the slider itself says whether there is a vignette.
  if (huagan == 0.0) {
    fragColor = src;
    return;
  }
  // 0 inside half the radii, 1 at the radii and beyond.
  vec2 r = max(radius, vec2(1e-3));
  float ramp = smoothstep(0.5, 1.0, length((v_uv - 0.5) * 2.0 / r));
  vec3 layer = vec3(out_huagan > 0.0 ? 1.0 : 0.0);
  float opacity = clamp(abs(out_huagan) * alphaFactor, 0.0, 1.0) * ramp;
  vec3 c = mix(src.rgb, clamp(blendLayer(src.rgb, layer, blendMode), 0.0, 1.0), opacity);
  fragColor = vec4(c, src.a);
}
