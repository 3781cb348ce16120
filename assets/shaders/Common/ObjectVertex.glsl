// Vertex stage of objects drawn with their mesh's texture coordinates as they are and the vertex colour.
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = scn_TexCoord0;
  vColor = scn_Color;
  gl_Position = scn_MatrixMVP * vec4(scn_Vertex, 1.0);
}
