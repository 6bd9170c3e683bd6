#version 300 es
// Pass 0: opaque white where the stroke's texture coordinates lie in the unit disc; pass 1: the coverage ("strokeTexture") laid over the layer before the stroke by its alpha.
precision highp float;

#ifndef PASS
#define PASS 0
#endif

in vec2 v_uv;
out vec4 fragColor;

#if PASS == 0
void main() {
  // Outside the disc the target keeps what it holds.
  if (dot(v_uv, v_uv) > 1.0) discard;
  fragColor = vec4(1.0);
}
#else
uniform sampler2D layerTexture;
uniform sampler2D strokeTexture;

void main() {
  vec4 stroke = texture(strokeTexture, v_uv);
  fragColor = mix(texture(layerTexture, v_uv), stroke, stroke.a);
}
#endif
