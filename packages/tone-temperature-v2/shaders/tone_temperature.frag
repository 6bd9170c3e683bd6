#version 300 es
// The photo's white balance: the three matrix rows applied to the pixel in linear sRGB.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec3 u_RVec3;
uniform vec3 u_GVec3;
uniform vec3 u_BVec3;

vec3 toLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

vec3 toEncoded(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  vec3 l = toLinear(src.rgb);
  l = vec3(dot(u_RVec3, l), dot(u_GVec3, l), dot(u_BVec3, l));
  fragColor = vec4(toEncoded(clamp(l, 0.0, 1.0)), src.a);
}
