// Video frames: main texture times colour times vertex colour, blended by the material ints.
// SEPARATE_ALPHA: the colour comes from p * _AlphaOffset.xy and the alpha from the red channel at
// that point + _AlphaOffset.zw ((0.5, 1, 0.5, 0): alpha picture to the right; (1, 0.5, 0, 0.5): alpha
// picture below), with p the point of the picture counted from its top left corner: video frames
// are stored bottom row first, so "below" is the lower half of the texture.
#pragma keywords SEPARATE_ALPHA
#pragma queue 3000
#pragma include "Common/MaterialBlend.glsl"
#pragma property texture _MainTex black
#pragma property color _Color 1 1 1 1
#pragma property vector _AlphaOffset 0.5 1 0.5 0
#pragma vertex
#pragma include "Common/ObjectVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _AlphaOffset;
in vec2 vUv;
in vec4 vColor;
void main() {
#ifdef SEPARATE_ALPHA
  vec2 p = vec2(vUv.x, 1.0 - vUv.y) * _AlphaOffset.xy;
  vec2 a = p + _AlphaOffset.zw;
  vec4 c = vec4(texture(_MainTex, vec2(p.x, 1.0 - p.y)).rgb, texture(_MainTex, vec2(a.x, 1.0 - a.y)).r);
#else
  vec4 c = texture(_MainTex, vUv);
#endif
  scn_FragColor = c * _Color * vColor;
}
