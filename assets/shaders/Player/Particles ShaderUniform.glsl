// The shader of ShaderUniformRenderer. Its file keeps the stored name "Player/Particles
// ShaderUniform" because content names it so.
// Particle batches: each quad's vertices carry (+-1, +-1, quad index); the quad's placement, atlas
// frame and colour come from the vector arrays _BufferA (half width, half height, centre x, centre y),
// _BufferB (frame width, height, x, y in atlas pixels from the top left) and _BufferC (rotation in
// radians, blend value 1 normal / 0 additive, colour packed as r + 256 g + 65536 b, alpha).
// Premultiplied output so that one material blends both normal and additive particles.
// The effect's plane has y pointing down (the atlas' row order); the draw matrix flips y into the
// scene, so the vertex with the larger y (uv.y = 1) shows the frame's bottom row.
#pragma keywords SATURATION
#pragma queue 3000
#pragma blend One OneMinusSrcAlpha
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _Saturation 1
#pragma vertex
uniform vec4 _BufferA[170];
uniform vec4 _BufferB[170];
uniform vec4 _BufferC[170];
uniform vec4 _MainTex_TexelSize;
out vec2 vUv;
out vec4 vColor;
out float vBlend;
void main() {
  int q = clamp(int(scn_Vertex.z + 0.5), 0, 169);
  vec4 a = _BufferA[q];
  vec4 b = _BufferB[q];
  vec4 c = _BufferC[q];
  float s = sin(c.x), k = cos(c.x);
  vec2 corner = scn_Vertex.xy * a.xy;
  vec2 local = a.zw + vec2(k * corner.x - s * corner.y, s * corner.x + k * corner.y);
  // Frame rectangles count from the atlas' top left; texture rows run bottom-up.
  vec2 texSize = _MainTex_TexelSize.zw;
  vUv = vec2((b.z + scn_TexCoord0.x * b.x) / texSize.x, 1.0 - (b.w + scn_TexCoord0.y * b.y) / texSize.y);
  float rgbCode = c.z;
  vec3 rgb = vec3(mod(rgbCode, 256.0), mod(floor(rgbCode / 256.0), 256.0), floor(rgbCode / 65536.0)) / 255.0;
  vColor = vec4(rgb, c.w);
  vBlend = c.y;
  gl_Position = scn_MatrixMVP * vec4(local, 0.0, 1.0);
}
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
#pragma include "Common/Saturation.glsl"
in vec2 vUv;
in vec4 vColor;
in float vBlend;
void main() {
  vec4 c = texture(_MainTex, vUv) * vColor * _Color;
  c.rgb = ApplySaturation(c.rgb);
  float alpha = clamp(c.a, 0.0, 1.0);
  scn_FragColor = vec4(c.rgb * alpha, alpha * clamp(vBlend, 0.0, 1.0));
}
