// Vertex stage of full-screen passes: the quad's corners are clip-space -1..1, vUv runs 0..1.
out vec2 vUv;
void main() {
  vUv = scn_Vertex.xy * 0.5 + 0.5;
  gl_Position = vec4(scn_Vertex.xy, 0.0, 1.0);
}
