#version 300 es
// Pass 0: opaque white where the stroke's texture coordinates lie in the unit disc; pass 1: the layer before the stroke plus the coverage on every channel, saturated: in maskMode 0 the coverage's alpha, in maskMode 1 full coverage where the matting mask's alpha is above threshold and none elsewhere.
precision highp float;

#ifndef PASS
#define PASS 0
#endif

in vec2 v_uv;
out vec4 fragColor;

#if PASS == 0
void main() {
  // Outside the disc the coverage keeps what it holds.
  if (dot(v_uv, v_uv) > 1.0) discard;
  fragColor = vec4(1.0);
}
#else
uniform sampler2D layerTexture;
uniform sampler2D strokeTexture;
uniform int maskMode;
uniform float threshold;

void main() {
  float a = texture(strokeTexture, v_uv).a;
  if (maskMode == 1) a = a * 255.0 > threshold * 255.0 ? 1.0 : 0.0;
  fragColor = min(texture(layerTexture, v_uv) + a, 1.0);
}
#endif
