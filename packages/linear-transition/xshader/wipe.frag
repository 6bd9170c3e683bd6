#version 100
// The soft wipe: left of a front moving right with the progress the second input, right of it
// the cross-fade, blended over `softness` with a slight wave phased by `frame`.
precision highp float;
varying vec2 v_uv;
uniform sampler2D inputImageTexture;
uniform sampler2D toTexture;
uniform float progress;
uniform float softness;
uniform float frame;
void main() {
  float s = max(softness, 0.0001);
  float front = clamp(progress, 0.0, 1.0) * (1.0 + 2.0 * s) - s;
  front += 0.25 * s * sin(frame + v_uv.y * 12.0);
  float crossfade = smoothstep(front - s, front + s, v_uv.x);
  gl_FragColor = mix(texture2D(toTexture, v_uv), texture2D(inputImageTexture, v_uv), crossfade);
}
