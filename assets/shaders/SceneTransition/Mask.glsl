// Screen overlay: the frozen picture (_MainTex) disappears where the mask image (_MaskTex, its red
// channel) is below the progress _k, with an edge _Soft wide; at 1 it is gone everywhere.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property float _k 0
#pragma property float ratio 1
#pragma property texture _MaskTex white
#pragma property float _Soft 0.1
#pragma vertex
#pragma include "Common/FullScreenQuad.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform float _k;
uniform float _Soft;
in vec2 vUv;
void main() {
  float soft = max(_Soft, 0.0001);
  float k = clamp(_k, 0.0, 1.0) * (1.0 + soft);
  float m = texture(_MaskTex, vUv).r;
  float kept = smoothstep(k - soft, k, m);
  scn_FragColor = vec4(texture(_MainTex, vUv).rgb, kept);
}
