#version 300 es
// The photo with film grain: the grain texture tiled u_max by v_max times over the photo from the offset (random_x1, random_y1), its grey added around 0.5 at strength ratio.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D grainTexture;
uniform float u_max;
uniform float v_max;
uniform float random_x1;
uniform float random_y1;
uniform float ratio;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  // The driver clamps at the edges, so the tiling repeats here.
  vec4 grain = texture(grainTexture, fract(v_uv * vec2(u_max, v_max) + vec2(random_x1, random_y1)));
  // A missing grain texture reads alpha 0 and adds nothing.
  float g = (dot(grain.rgb, vec3(1.0 / 3.0)) - 0.5) * grain.a;
  fragColor = vec4(clamp(src.rgb + ratio * g, 0.0, 1.0), src.a);
}
