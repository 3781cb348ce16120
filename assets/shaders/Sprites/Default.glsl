// Sprites, meshes and text: main texture times material colour times vertex colour, alpha blended
// by default. SATURATION mixes towards the luma grey by 1 - _Saturation. The blend factors come from
// the material ints _SrcBlend, _DstBlend and _BlendOp.
#pragma include "Common/SpriteSettings.glsl"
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
  scn_FragColor = c;
}
