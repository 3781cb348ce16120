// Fragment helper for the SATURATION keyword: mixes towards the luma grey by 1 - _Saturation
// (unchanged when the keyword is off).
uniform float _Saturation;
vec3 ApplySaturation(vec3 rgb) {
#ifdef SATURATION
  float luma = dot(rgb, vec3(0.299, 0.587, 0.114));
  return mix(vec3(luma), rgb, _Saturation);
#else
  return rgb;
#endif
}
