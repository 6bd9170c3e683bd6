#version 300 es
// The final camera's pass: the mask it is given (inputImageTexture) written to the output as it stands.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;

void main() { fragColor = texture(inputImageTexture, v_uv); }
