#version 300 es
// The photo sharpened by unsharp masking: its difference from blurTexture added back at sharpness (no blur bound: unchanged).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D blurTexture;
uniform float sharpness;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec4 blur = texture(blurTexture, v_uv);
  float amount = blur.a > 0.0 ? 2.0 * sharpness : 0.0;
  fragColor = vec4(clamp(src.rgb + amount * (src.rgb - blur.rgb), 0.0, 1.0), src.a);
}
