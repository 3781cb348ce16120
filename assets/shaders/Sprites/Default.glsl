// Sprites, meshes and text: main texture times material colour times vertex colour, alpha blended
// by default. SATURATION mixes towards the luma grey by 1 - _Saturation. The blend factors come from
// the material ints _SrcBlend, _DstBlend and _BlendOp.
#pragma keywords SATURATION
#pragma queue 3000
#pragma blend [_SrcBlend] [_DstBlend]
#pragma blendop [_BlendOp]
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _Saturation 1
#pragma property int _SrcBlend 5
#pragma property int _DstBlend 10
#pragma property int _BlendOp 0
#pragma vertex
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = scn_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = scn_Color;
  gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0);
}
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
in vec2 vUv;
in vec4 vColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
#ifdef SATURATION
  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  c.rgb = mix(vec3(luma), c.rgb, _Saturation);
#endif
  scn_FragColor = c;
}
