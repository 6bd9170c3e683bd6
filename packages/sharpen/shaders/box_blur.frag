#version 300 es
// The input blurred along texelStep (in texels: (1, 0) across, (0, 1) down): the mean of five texels centred on the pixel.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec2 texelStep;

void main() {
  vec2 d = texelStep / vec2(textureSize(inputImageTexture, 0));
  vec4 sum = vec4(0.0);
  for (int k = -2; k <= 2; ++k) sum += texture(inputImageTexture, v_uv + float(k) * d);
  fragColor = sum / 5.0;
}
