#version 300 es
// The mean of five texels of u_source (u_step_x, u_step_y) apart in texture coordinates: one step of the frames' soft glow. With u_over 1 the glow is laid over the photo by its alpha, and u_lines over both, so that the lines stay sharp.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D u_source;
uniform sampler2D u_lines;
uniform float u_step_x;
uniform float u_step_y;
uniform float u_over;

// b laid over a, both straight (not premultiplied) colours.
vec4 over(vec4 a, vec4 b) {
  float alpha = b.a + a.a * (1.0 - b.a);
  vec3 rgb = alpha > 0.0 ? (b.rgb * b.a + a.rgb * a.a * (1.0 - b.a)) / alpha : vec3(0.0);
  return vec4(rgb, alpha);
}

void main() {
  vec2 stepUv = vec2(u_step_x, u_step_y);
  vec4 sum = vec4(0.0);
  for (int i = -2; i <= 2; ++i) {
    vec4 t = texture(u_source, v_uv + stepUv * float(i));
    sum += vec4(t.rgb * t.a, t.a);  // premultiplied, so that clear texels add no colour
  }
  vec4 glow = sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a / 5.0) : vec4(0.0);
  fragColor = u_over > 0.5 ? over(over(texture(inputImageTexture, v_uv), glow), texture(u_lines, v_uv)) : glow;
}
