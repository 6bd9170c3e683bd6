#version 300 es
// A nine-tap Gaussian of the photo along (texelWidthOffset, texelHeightOffset), an offset in texture coordinates per tap.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float texelWidthOffset;
uniform float texelHeightOffset;

const float kWeights[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);

void main() {
  vec2 stepUv = vec2(texelWidthOffset, texelHeightOffset);
  vec4 sum = texture(inputImageTexture, v_uv) * kWeights[0];
  for (int i = 1; i < 5; ++i) {
    vec2 d = stepUv * float(i);
    sum += (texture(inputImageTexture, v_uv + d) + texture(inputImageTexture, v_uv - d)) * kWeights[i];
  }
  fragColor = sum;
}
