#version 300 es
// One pyramid level: the input blurred by a 3 x 3 Gaussian of width sigma (in texels, plus resOffset), written as detail 0.5 + fact (input - blur) when subFlag is 1, or as the blurred base when 0.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float subFlag;
uniform float fact;
uniform float sigma;
uniform float resOffset;

void main() {
  vec2 texel = (1.0 + resOffset) / vec2(textureSize(inputImageTexture, 0));
  float s = max(sigma, 1e-3) * 4.0;
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      float w = exp(-float(i * i + j * j) / (2.0 * s * s));
      sum += w * texture(inputImageTexture, v_uv + vec2(i, j) * texel);
      total += w;
    }
  vec4 blur = sum / total, src = texture(inputImageTexture, v_uv);
  fragColor = subFlag > 0.5 ? vec4(clamp(0.5 + fact * (src.rgb - blur.rgb), 0.0, 1.0), src.a) : blur;
}
