#version 300 es
// The sprite image over the photo, by its alpha times _alpha (the fade); no image (alpha 0) leaves the photo.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D _MainTex;
uniform float _alpha;

void main() {
  vec4 photo = texture(inputImageTexture, v_uv);
  vec4 sprite = texture(_MainTex, v_uv);
  fragColor = vec4(mix(photo.rgb, sprite.rgb, clamp(sprite.a * _alpha, 0.0, 1.0)), photo.a);
}
