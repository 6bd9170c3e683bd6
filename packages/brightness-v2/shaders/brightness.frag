#version 300 es
// The photo brightened towards white by light > 0 or darkened towards black by light < 0 (light in [-1, 1]).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float light;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 c = light >= 0.0 ? src.rgb + light * (1.0 - src.rgb) : src.rgb * (1.0 + light);
  fragColor = vec4(clamp(c, 0.0, 1.0), src.a);
}
