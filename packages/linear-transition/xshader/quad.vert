#version 100
// The full-screen quad: its positions through the model matrix, its texture coordinates passed on.
attribute vec3 attPosition;
attribute vec2 attUV;
uniform mat4 u_model;
varying vec2 v_uv;
void main() {
  v_uv = attUV;
  gl_Position = u_model * vec4(attPosition, 1.0);
}
