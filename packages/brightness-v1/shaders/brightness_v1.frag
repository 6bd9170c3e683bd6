#version 300 es
// The photo brightened towards white by intensity > 0 or darkened towards black by intensity < 0 (the raw slider, in [-1, 1]).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float intensity;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = intensity >= 0.0 ? src.rgb + intensity * (1.0 - src.rgb) : src.rgb * (1.0 + intensity);
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
