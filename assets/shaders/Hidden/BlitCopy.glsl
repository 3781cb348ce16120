// Full-target copy used by blits: the quad's corners are clip-space -1..1.
#pragma blend off
#pragma vertex
uniform vec4 _MainTex_ST;
out vec2 vUv;
void main() {
  vUv = scn_TexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = vec4(scn_Vertex.xy, 0.0, 1.0);
}
#pragma fragment
uniform sampler2D _MainTex;
in vec2 vUv;
void main() { scn_FragColor = texture(_MainTex, vUv); }
