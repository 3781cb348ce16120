// Screen overlay: the frozen picture (_MainTex) over the live scene, fading out as _k goes 0 -> 1.
// The quad's corners are -1..1.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property float _k 0
#pragma property float ratio 1
#pragma vertex
#pragma include "Common/FullScreenQuad.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform float _k;
in vec2 vUv;
void main() { scn_FragColor = vec4(texture(_MainTex, vUv).rgb, 1.0 - clamp(_k, 0.0, 1.0)); }
