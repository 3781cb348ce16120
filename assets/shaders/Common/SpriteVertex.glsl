// Vertex stage of sprites: texture coordinates scaled and offset by _MainTex_ST, the vertex colour.
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = scn_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = scn_Color;
  gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0);
}
