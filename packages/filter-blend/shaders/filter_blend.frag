#version 300 es
// The photo mixed at uniAlpha with itself through the colour table filterTexture (512 x 512: 8 x 8 tiles of 64 x 64, blue picks the tile, red and green the texel); no table bound: unchanged.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D filterTexture;
uniform float uniAlpha;

vec4 filtered(vec3 c) {
  float tile = floor(c.b * 63.0 + 0.5);
  vec2 cell = vec2(mod(tile, 8.0), floor(tile / 8.0));
  vec2 texel = floor(c.rg * 63.0 + 0.5);
  return texture(filterTexture, (cell * 64.0 + texel + 0.5) / 512.0);
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec4 f = filtered(src.rgb);
  float amount = f.a > 0.0 ? clamp(uniAlpha, 0.0, 1.0) : 0.0;
  fragColor = vec4(mix(src.rgb, f.rgb, amount), src.a);
}
