#version 300 es
// The texture bound as _MainTex, copied where the quad lands.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D _MainTex;

void main() { fragColor = texture(_MainTex, v_uv); }
