// Scene images' blend modes: the keywords and the colour shaping that makes the fixed blend of
// each mode's material ints (_SrcBlend, _DstBlend, _BlendOp) give the mode, a transparent pixel
// leaving the destination unchanged. Two-pass modes use the "...2" keyword on their second
// material. Included before the stages: the keywords, and ShapeImageBlend for the fragment stage
// (whose main discards fully transparent fragments first, so that they leave the destination
// unchanged in every mode, also in those whose factors multiply the destination by itself).
// The alpha written keeps the target's alpha meaningful (render-texture captures of the scene are
// drawn again): modes that multiply the destination, or take its minimum, write 1 (destination
// alpha kept), the reverse-subtracting pass writes 0, the others the source alpha.
#pragma keywords BLEND_DARKEN BLEND_MULTIPLY BLEND_COLOR_BURN BLEND_LINEAR_BURN BLEND_LIGHTEN
#pragma keywords BLEND_COLOR_DODGE BLEND_OVERLAY BLEND_OVERLAY2 BLEND_SOFT_LIGHT BLEND_SOFT_LIGHT2
#pragma keywords BLEND_HARD_LIGHT BLEND_HARD_LIGHT2 BLEND_VIVID_LIGHT BLEND_VIVID_LIGHT2
#pragma keywords BLEND_LINEAR_LIGHT BLEND_LINEAR_LIGHT2
vec4 ShapeImageBlend(vec4 c) {
  vec3 s = clamp(c.rgb, 0.0, 1.0);
  float a = clamp(c.a, 0.0, 1.0);
  vec3 o = s;
  float oa = a;
#if defined(BLEND_DARKEN)
  o = mix(vec3(1.0), s, a);
  oa = 1.0;
#elif defined(BLEND_MULTIPLY) || defined(BLEND_COLOR_BURN)
  o = s * a;
#elif defined(BLEND_LINEAR_BURN) || defined(BLEND_LIGHTEN)
  o = s * a;
#elif defined(BLEND_COLOR_DODGE)
  o = mix(vec3(1.0), min(s * 2.0, 1.0), a);
  oa = 1.0;
#elif defined(BLEND_OVERLAY) || defined(BLEND_SOFT_LIGHT)
  o = mix(vec3(0.5), s, a);
#elif defined(BLEND_OVERLAY2) || defined(BLEND_SOFT_LIGHT2)
  o = vec3(1.0);
  oa = 1.0;
#elif defined(BLEND_HARD_LIGHT) || defined(BLEND_LINEAR_LIGHT)
  o = max(2.0 * s - 1.0, 0.0) * a;
#elif defined(BLEND_HARD_LIGHT2) || defined(BLEND_VIVID_LIGHT)
  o = mix(vec3(1.0), min(2.0 * s, 1.0), a);
  oa = 1.0;
#elif defined(BLEND_VIVID_LIGHT2)
  o = max(2.0 * s - 1.0, 0.0) * a;
#elif defined(BLEND_LINEAR_LIGHT2)
  o = max(1.0 - 2.0 * s, 0.0) * a;
  oa = 0.0;
#endif
  return vec4(o, oa);
}
