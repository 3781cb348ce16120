// Object transition: the captured object (_MainTex) is revealed along _direction as _k goes from 0
// (nothing shown) to 1 (all shown), with a soft edge. _direction (0, 1) reveals from the bottom up,
// (1, 0) from the left, (-1, 0) from the right.
#pragma queue 3000
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma property texture _MainTex black
#pragma property color _Color 1 1 1 1
#pragma property float _k 0
#pragma property vector _direction 0 1 0 0
#pragma vertex
#pragma include "Common/ObjectVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _k;
uniform vec4 _direction;
in vec2 vUv;
in vec4 vColor;
void main() {
  vec2 dir = length(_direction.xy) > 0.0 ? normalize(_direction.xy) : vec2(0.0, 1.0);
  // 0 where the wipe starts, 1 where it ends.
  float s = dot(vUv - 0.5, dir) / (abs(dir.x) + abs(dir.y)) + 0.5;
  const float soft = 0.1;
  float edge = clamp(_k, 0.0, 1.0) * (1.0 + soft);
  float shown = 1.0 - smoothstep(edge - soft, edge, s);
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  scn_FragColor = vec4(c.rgb, c.a * shown);
}
