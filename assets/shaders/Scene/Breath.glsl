// Breathing scene images: the scene image's colour, saturation and blend modes, with the picture
// pushed by a height map. Each channel of _HeightTex weighs one 2D offset, in texels of the
// picture: red _OffsetRG.xy, green _OffsetRG.zw, blue _OffsetBA.xy, alpha _OffsetBA.zw.
#pragma include "Common/SpriteSettings.glsl"
#pragma include "Common/ImageBlend.glsl"
#pragma property texture _HeightTex black
#pragma property vector _OffsetRG 0 0 0 0
#pragma property vector _OffsetBA 0 0 0 0
#pragma vertex
#pragma include "Common/SpriteVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _HeightTex;
uniform vec4 _Color;
uniform vec4 _OffsetRG;
uniform vec4 _OffsetBA;
#pragma include "Common/Saturation.glsl"
in vec2 vUv;
in vec4 vColor;
void main() {
  vec4 h = texture(_HeightTex, vUv);
  vec2 offset = h.r * _OffsetRG.xy + h.g * _OffsetRG.zw + h.b * _OffsetBA.xy + h.a * _OffsetBA.zw;
  vec4 c = texture(_MainTex, vUv - offset * _MainTex_TexelSize.xy) * _Color * vColor;
  if (c.a <= 0.0) discard;
  c.rgb = ApplySaturation(c.rgb);
  scn_FragColor = ShapeImageBlend(c);
}
