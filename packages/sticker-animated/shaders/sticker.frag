#version 300 es
// The sticker image over the photo by its alpha; no image (alpha 0) leaves the photo.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D _MainTex;

void main() {
  vec4 photo = texture(inputImageTexture, v_uv);
  vec4 sticker = texture(_MainTex, v_uv);
  fragColor = vec4(mix(photo.rgb, sticker.rgb, sticker.a), photo.a);
}
