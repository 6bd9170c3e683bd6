#version 300 es
// Pass 0: the recognised object's coverage ("strokeTexture"), its alpha on every channel.
precision highp float;

#ifndef PASS
#define PASS 0
#endif

uniform sampler2D strokeTexture;
in vec2 v_uv;
out vec4 fragColor;

void main() {
#if PASS != 0
  discard;
#endif
  fragColor = vec4(texture(strokeTexture, v_uv).a);
}
