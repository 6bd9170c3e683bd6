#version 300 es
// A frame's outline: u_color within u_paint.x pixels of the edge of a u_size-pixel quad (its texture coordinates spanning it), nothing inside (does not read the photo).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform vec2 u_size;
uniform vec2 u_paint;
uniform vec4 u_color;

void main() {
  vec2 px = v_uv * u_size;
  float edge = min(min(px.x, u_size.x - px.x), min(px.y, u_size.y - px.y));
  if (edge > u_paint.x) discard;
  fragColor = u_color;
}
