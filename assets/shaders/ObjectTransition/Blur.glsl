// Object transition: the captured object (_MainTex) comes into focus and fades in as _k goes from
// 0 (nothing shown) to 1 (sharp and opaque).
#pragma queue 3000
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property color _Color 1 1 1 1
#pragma property float _k 0
#pragma vertex
#pragma include "Common/ObjectVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
uniform float _k;
in vec2 vUv;
in vec4 vColor;
void main() {
  float k = clamp(_k, 0.0, 1.0);
  vec2 step = _MainTex_TexelSize.xy * (1.0 - k) * 12.0;
  vec4 sum = vec4(0.0);
  float weight = 0.0;
  for (int y = -3; y <= 3; ++y) {
    for (int x = -3; x <= 3; ++x) {
      float w = 1.0 / (1.0 + float(x * x + y * y));
      sum += texture(_MainTex, vUv + vec2(float(x), float(y)) * step) * w;
      weight += w;
    }
  }
  vec4 c = (sum / weight) * _Color * vColor;
  scn_FragColor = vec4(c.rgb, c.a * k);
}
