#version 300 es
// The photo unchanged: the stand-in engine lays text out as characters and draws no glyphs, so the text pass leaves the photo as it is.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;

void main() { fragColor = texture(inputImageTexture, v_uv); }
