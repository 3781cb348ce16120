// Full-screen transition from the frozen picture (_MainTex) to the live scene (_ToTexture): the
// old picture zooms towards its centre while the new one fades in. progress 0: old, 1: new. The
// quad's corners are -1..1.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property texture _ToTexture black
#pragma property float progress 0
#pragma property float ratio 1
#pragma vertex
#pragma include "Common/FullScreenQuad.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform sampler2D _ToTexture;
uniform float progress;
in vec2 vUv;
void main() {
  const float quickness = 0.8;
  float p = clamp(progress, 0.0, 1.0);
  float zoom = smoothstep(0.0, quickness, p);
  vec4 from = texture(_MainTex, 0.5 + (vUv - 0.5) * (1.0 - zoom));
  vec4 to = texture(_ToTexture, vUv);
  scn_FragColor = vec4(mix(from, to, smoothstep(quickness - 0.2, 1.0, p)).rgb, 1.0);
}
