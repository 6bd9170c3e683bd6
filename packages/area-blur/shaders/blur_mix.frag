#version 300 es
// The photo with its alpha scaled by u_alpha, so that what is drawn before it (the blurred background) shows through by 1 - u_alpha.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform float u_alpha;

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  fragColor = vec4(src.rgb, src.a * (1.0 - clamp(u_alpha, 0.0, 1.0)));
}
