// Object transition: the captured object (_MainTex) fades in as _k goes from 0 to 1.
#pragma queue 3000
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property color _Color 1 1 1 1
#pragma property float _k 0
#pragma vertex
#pragma include "Common/ObjectVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _k;
in vec2 vUv;
in vec4 vColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  scn_FragColor = vec4(c.rgb, c.a * clamp(_k, 0.0, 1.0));
}
