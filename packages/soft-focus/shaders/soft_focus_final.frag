#version 300 es
// The photo mixed towards a 3 x 3 blur (widthOffset, heightOffset apart, four texels per step) by blurAlpha, then sharpened by sharpen times the detail the blur removed.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float widthOffset;
uniform float heightOffset;
uniform float blurAlpha;
uniform float sharpen;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec2 stepUv = 4.0 * vec2(widthOffset, heightOffset);
  vec4 blur = vec4(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) blur += texture(inputImageTexture, v_uv + vec2(float(x), float(y)) * stepUv);
  blur /= 9.0;
  vec4 soft = mix(src, blur, clamp(blurAlpha, 0.0, 1.0));
  fragColor = vec4(clamp(soft.rgb + sharpen * (src.rgb - blur.rgb), 0.0, 1.0), src.a);
}
