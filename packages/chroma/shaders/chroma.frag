#version 300 es
// The photo with the selected colour keyed out: alpha from the chroma distance to the key (tolerance from inputIntensity, softened and averaged over neighbours by inputEdgeSmooth), shadows kept by inputShadow, the key's cast removed by inputSpill.
precision highp float;

in vec2 v_uv;
out vec4 fragColor;

uniform sampler2D inputImageTexture;
uniform vec4 selectedColour;
uniform float inputIntensity;
uniform float inputShadow;
uniform float inputEdgeSmooth;
uniform float inputSpill;
uniform float widthOffset;
uniform float heightOffset;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

// The Cb, Cr plane: keying there ignores how bright the screen is lit.
vec2 chromaOf(vec3 c) {
  return vec2(dot(c, vec3(-0.168736, -0.331264, 0.5)), dot(c, vec3(0.5, -0.418688, -0.081312)));
}

float keyAlpha(vec2 uv, vec2 key) {
  float tolerance = 0.4 * inputIntensity, soft = 0.02 + 0.2 * inputEdgeSmooth;
  return smoothstep(tolerance, tolerance + soft, distance(chromaOf(texture(inputImageTexture, uv).rgb), key));
}

void main() {
  vec4 src = texture(inputImageTexture, v_uv);
  if (inputIntensity <= 0.0) {
    fragColor = src;
    return;
  }
  vec2 key = chromaOf(selectedColour.rgb);
  float alpha = keyAlpha(v_uv, key);
  if (inputEdgeSmooth > 0.0) {
    vec2 reach = vec2(widthOffset, heightOffset) * (1.0 + 4.0 * inputEdgeSmooth);
    float around = keyAlpha(v_uv + vec2(reach.x, 0.0), key) + keyAlpha(v_uv - vec2(reach.x, 0.0), key) +
                   keyAlpha(v_uv + vec2(0.0, reach.y), key) + keyAlpha(v_uv - vec2(0.0, reach.y), key);
    alpha = mix(alpha, (alpha + around) / 5.0, clamp(inputEdgeSmooth, 0.0, 1.0));
  }
  // A keyed pixel darker than the key is a shadow on the screen.
  float keyLuma = dot(selectedColour.rgb, kLuma), y = dot(src.rgb, kLuma);
  float shade = clamp((keyLuma - y) / max(keyLuma, 1e-3), 0.0, 1.0);
  alpha = mix(alpha, 1.0, clamp(inputShadow, 0.0, 1.0) * shade * (1.0 - alpha));
  // Spill: what the pixel's chroma has in the key's direction is taken out by desaturating.
  vec3 c = src.rgb;
  float keyLength = length(key);
  if (inputSpill > 0.0 && keyLength > 1e-3) {
    float towardsKey = clamp(dot(chromaOf(c), key / keyLength) / keyLength, 0.0, 1.0);
    c = mix(c, vec3(y), clamp(inputSpill, 0.0, 1.0) * towardsKey);
  }
  fragColor = vec4(c, src.a * alpha);
}
