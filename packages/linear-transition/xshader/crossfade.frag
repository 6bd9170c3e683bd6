#version 100
// The cross-fade: the first transition input mixed into the second by the progress.
precision highp float;
varying vec2 v_uv;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform float progress;
void main() {
  vec4 from = texture2D(inputImageTexture, v_uv);
  vec4 to = texture2D(inputImageTexture2, v_uv);
  gl_FragColor = mix(from, to, clamp(progress, 0.0, 1.0));
}
