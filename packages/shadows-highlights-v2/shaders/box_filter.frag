#version 300 es
// The input box-filtered: the mean of blur_Num x blur_Num texels spaced u_blurSize texels apart, centred on the pixel.
precision highp float;

#ifndef blur_Num
#define blur_Num 5
#endif

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float u_blurSize;

void main() {
  vec2 d = u_blurSize / vec2(textureSize(inputImageTexture, 0));
  float centre = float(blur_Num - 1) * 0.5;
  vec4 sum = vec4(0.0);
  for (int j = 0; j < blur_Num; ++j)
    for (int i = 0; i < blur_Num; ++i)
      sum += texture(inputImageTexture, v_uv + (vec2(i, j) - centre) * d);
  fragColor = sum / float(blur_Num * blur_Num);
}
