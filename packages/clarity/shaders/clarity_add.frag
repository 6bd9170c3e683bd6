#version 300 es
// One level of the pyramid's rebuild: the coarser result baseTexture plus this level's detail inputImageTexture (stored around 0.5) when addFlag is 1, or the base alone when 0.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform sampler2D baseTexture;
uniform float addFlag;

void main() {
  vec4 base = texture(baseTexture, v_uv), detail = texture(inputImageTexture, v_uv);
  vec3 c = base.rgb + (addFlag > 0.5 ? detail.rgb - 0.5 : vec3(0.0));
  fragColor = vec4(clamp(c, 0.0, 1.0), base.a);
}
