// Full-screen transition from the frozen picture (_MainTex) to the live scene (_ToTexture): a ripple
// spreads from the centre, distorting the old picture inside it, while the new one fades in.
// progress 0: old, 1: new. ratio (width / height) keeps the ripple round.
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
uniform float ratio;
in vec2 vUv;
void main() {
  const float amplitude = 30.0;
  const float speed = 30.0;
  float p = clamp(progress, 0.0, 1.0);
  vec2 d = vUv - 0.5;
  d.x *= max(ratio, 0.01);
  float dist = length(d);
  vec2 offset = vec2(0.0);
  if (dist <= p && dist > 0.0) {
    vec2 dir = d / dist;
    dir.x /= max(ratio, 0.01);
    offset = dir * sin(dist * amplitude - p * speed) * 0.02 * (1.0 - p);
  }
  vec4 from = texture(_MainTex, vUv + offset);
  vec4 to = texture(_ToTexture, vUv);
  scn_FragColor = vec4(mix(from, to, p).rgb, 1.0);
}
