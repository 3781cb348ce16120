// Skeleton atlas pages: main texture times material colour (the layer tint) times vertex colour
// (slot colours, straight alpha), with the SATURATION keyword and _Saturation. A page stored with
// premultiplied alpha enables PREMULTIPLIED_ALPHA and blends One / OneMinusSrcAlpha: the tint and
// vertex colour are then premultiplied too, so a faded slot fades instead of brightening. Straight
// pages blend SrcAlpha / OneMinusSrcAlpha (the defaults of the material blend ints).
#pragma include "Common/SpriteSettings.glsl"
#pragma keywords PREMULTIPLIED_ALPHA
#pragma vertex
#pragma include "Common/SpriteVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
#pragma include "Common/Saturation.glsl"
in vec2 vUv;
in vec4 vColor;
void main() {
  vec4 texel = texture(_MainTex, vUv);
  vec4 tint = _Color * vColor;
#ifdef PREMULTIPLIED_ALPHA
  vec4 c = vec4(texel.rgb * tint.rgb * tint.a, texel.a * tint.a);
#else
  vec4 c = texel * tint;
#endif
  c.rgb = ApplySaturation(c.rgb);
  scn_FragColor = c;
}
