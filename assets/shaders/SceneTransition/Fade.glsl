// Screen overlay: the frozen picture (_MainTex) fades to the colour _Color during the first half of
// _k, then the colour fades out over the live scene during the second half.
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property float _k 0
#pragma property float ratio 1
#pragma property color _Color 0 0 0 1
#pragma vertex
#pragma include "Common/FullScreenQuad.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _k;
in vec2 vUv;
void main() {
  float k = clamp(_k, 0.0, 1.0);
  vec3 picture = texture(_MainTex, vUv).rgb;
  if (k < 0.5) scn_FragColor = vec4(mix(picture, _Color.rgb, k * 2.0), 1.0);
  else scn_FragColor = vec4(_Color.rgb, 2.0 - k * 2.0);
}
