// Scene images: main texture times colour times vertex colour, optional desaturation (SATURATION,
// _Saturation), and the blend modes as keyword + material blend ints (_SrcBlend, _DstBlend,
// _BlendOp). Each keyword shapes the colour so that the fixed blend of its row gives the mode, a
// transparent pixel leaving the destination unchanged. Two-pass modes use the "...2" keyword on
// their second material.
#pragma include "Common/SpriteSettings.glsl"
#pragma keywords BLEND_DARKEN BLEND_MULTIPLY BLEND_COLOR_BURN BLEND_LINEAR_BURN BLEND_LIGHTEN
#pragma keywords BLEND_COLOR_DODGE BLEND_OVERLAY BLEND_OVERLAY2 BLEND_SOFT_LIGHT BLEND_SOFT_LIGHT2
#pragma keywords BLEND_HARD_LIGHT BLEND_HARD_LIGHT2 BLEND_VIVID_LIGHT BLEND_VIVID_LIGHT2
#pragma keywords BLEND_LINEAR_LIGHT BLEND_LINEAR_LIGHT2
#pragma vertex
#pragma include "Common/SpriteVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
#pragma include "Common/Saturation.glsl"
in vec2 vUv;
in vec4 vColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  c.rgb = ApplySaturation(c.rgb);
  vec3 s = clamp(c.rgb, 0.0, 1.0);
  float a = clamp(c.a, 0.0, 1.0);
  vec3 o = s;
#if defined(BLEND_DARKEN)
  o = mix(vec3(1.0), s, a);                           // min(o, dst)
#elif defined(BLEND_MULTIPLY) || defined(BLEND_COLOR_BURN)
  o = s * a;                                          // dst * o + dst (1 - a), or o + dst (1 - o)
#elif defined(BLEND_LINEAR_BURN) || defined(BLEND_LIGHTEN)
  o = s * a;                                          // dst + o, or max(o, dst)
#elif defined(BLEND_COLOR_DODGE)
  o = mix(vec3(1.0), min(s * 2.0, 1.0), a);           // o * dst
#elif defined(BLEND_OVERLAY) || defined(BLEND_SOFT_LIGHT)
  o = mix(vec3(0.5), s, a);                           // 2 o dst
#elif defined(BLEND_OVERLAY2) || defined(BLEND_SOFT_LIGHT2)
  o = vec3(1.0);                                      // second pass keeps the first
#elif defined(BLEND_HARD_LIGHT) || defined(BLEND_LINEAR_LIGHT)
  o = max(2.0 * s - 1.0, 0.0) * a;                    // dst + o (the light half)
#elif defined(BLEND_HARD_LIGHT2) || defined(BLEND_VIVID_LIGHT)
  o = mix(vec3(1.0), min(2.0 * s, 1.0), a);           // o * dst (the dark half)
#elif defined(BLEND_VIVID_LIGHT2)
  o = max(2.0 * s - 1.0, 0.0) * a;                    // o + dst (1 - o)
#elif defined(BLEND_LINEAR_LIGHT2)
  o = max(1.0 - 2.0 * s, 0.0) * a;                    // dst - o
#endif
  scn_FragColor = vec4(o, a);
}
