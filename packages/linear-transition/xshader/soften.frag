#version 100
// Softening along the wipe's front: the four neighbours one texel away mixed in by `strength`,
// fully at the front and not at all 0.1 of the width away from it.
precision highp float;
varying vec2 v_uv;
uniform sampler2D inputImageTexture;
uniform int width;
uniform int height;
uniform float progress;
uniform float strength;
void main() {
  vec2 texel = vec2(1.0 / max(float(width), 1.0), 1.0 / max(float(height), 1.0));
  vec4 c = texture2D(inputImageTexture, v_uv);
  vec4 n = (texture2D(inputImageTexture, v_uv + vec2(texel.x, 0.0)) +
            texture2D(inputImageTexture, v_uv - vec2(texel.x, 0.0)) +
            texture2D(inputImageTexture, v_uv + vec2(0.0, texel.y)) +
            texture2D(inputImageTexture, v_uv - vec2(0.0, texel.y))) * 0.25;
  float band = 1.0 - smoothstep(0.0, 0.1, abs(v_uv.x - clamp(progress, 0.0, 1.0)));
  gl_FragColor = mix(c, n, clamp(strength, 0.0, 1.0) * band);
}
