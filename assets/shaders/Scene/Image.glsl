// Scene images: main texture times colour times vertex colour, optional desaturation (SATURATION,
// _Saturation), and the blend modes as keyword + material blend ints (_SrcBlend, _DstBlend,
// _BlendOp), shaped by Common/ImageBlend.glsl.
#pragma include "Common/SpriteSettings.glsl"
#pragma include "Common/ImageBlend.glsl"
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
  if (c.a <= 0.0) discard;
  c.rgb = ApplySaturation(c.rgb);
  scn_FragColor = ShapeImageBlend(c);
}
