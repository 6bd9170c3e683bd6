#version 300 es
// The photo through the mask (u_mattingmask, red channel): u_blendMode 0 keeps the masked part, 1 the rest, 2 shows the mask as u_previewColor over the photo; the photo where no mask is bound.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D u_mattingmask;
uniform float u_blendMode;
uniform vec4 u_previewColor;

void main() {
  vec4 photo = texture(inputImageTexture, v_uv);
  vec4 mask = texture(u_mattingmask, v_uv);
  if (mask.a == 0.0) {
    fragColor = photo;
    return;
  }
  float m = u_blendMode > 0.5 && u_blendMode < 1.5 ? 1.0 - mask.r : mask.r;
  if (u_blendMode > 1.5)
    fragColor = vec4(mix(photo.rgb, u_previewColor.rgb, m * u_previewColor.a), photo.a);
  else
    fragColor = vec4(photo.rgb * m, photo.a * m);
}
