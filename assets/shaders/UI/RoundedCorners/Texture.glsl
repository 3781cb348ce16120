// UI image with rounded corners: main texture times colour times vertex colour, cut to a rectangle
// of _Width x _Height pixels whose corners are rounded with _Radius pixels (anti-aliased edge).
#pragma queue 3000
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _Radius 0
#pragma property float _Width 100
#pragma property float _Height 100
#pragma vertex
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vUv = scn_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
  vLocal = scn_TexCoord0;
  vColor = scn_Color;
  gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0);
}
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Radius;
uniform float _Width;
uniform float _Height;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
void main() {
  vec2 size = max(vec2(_Width, _Height), vec2(1.0));
  float r = clamp(_Radius, 0.0, 0.5 * min(size.x, size.y));
  // Distance outside the rounded rectangle, in pixels (negative inside).
  vec2 q = abs(vLocal * size - 0.5 * size) - (0.5 * size - vec2(r));
  float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float coverage = clamp(0.5 - outside, 0.0, 1.0);
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  scn_FragColor = vec4(c.rgb, c.a * coverage);
}
