#version 300 es
// The photo with the selected colour keyed out: alpha from the chroma distance to the key, tolerance from it (intensity to the power 0.25), shadows on the screen kept by sh (the logistic of the shadow slider).
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec4 selectedColour;
uniform float inputIntensity;
uniform float it;
uniform float sh;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

vec2 chromaOf(vec3 c) {
  return vec2(dot(c, vec3(-0.168736, -0.331264, 0.5)), dot(c, vec3(0.5, -0.418688, -0.081312)));
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  if (inputIntensity <= 0.0) {
    fragColor = src;
    return;
  }
  float tolerance = 0.4 * it;
  float alpha = smoothstep(tolerance, tolerance + 0.05,
                           distance(chromaOf(src.rgb), chromaOf(selectedColour.rgb)));
  float keyLuma = dot(selectedColour.rgb, kLuma);
  float shade = clamp((keyLuma - dot(src.rgb, kLuma)) / max(keyLuma, 1e-3), 0.0, 1.0);
  alpha = mix(alpha, 1.0, clamp(sh, 0.0, 1.0) * shade * (1.0 - alpha));
  fragColor = vec4(src.rgb, src.a * alpha);
}
