// Scrolling scene images: the scene image's colour, saturation and blend modes, with texture
// coordinates moved by _Offset (xy), scaled by _Scale (xy) and narrowed by _Perspective: x and z
// are the widths at the bottom and the top, y and w the heights at the left and the right edge
// (1 = no narrowing). The picture repeats: coordinates wrap into 0..1.
#pragma include "Common/SpriteSettings.glsl"
#pragma include "Common/ImageBlend.glsl"
#pragma property vector _Offset 0 0 0 0
#pragma property vector _Scale 1 1 0 0
#pragma property vector _Perspective 1 1 1 1
#pragma vertex
#pragma include "Common/SpriteVertex.glsl"
#pragma fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Offset;
uniform vec4 _Scale;
uniform vec4 _Perspective;
#pragma include "Common/Saturation.glsl"
in vec2 vUv;
in vec4 vColor;
void main() {
  float width = max(mix(_Perspective.x, _Perspective.z, vUv.y), 0.001);
  float height = max(mix(_Perspective.y, _Perspective.w, vUv.x), 0.001);
  vec2 uv = vec2(0.5 + (vUv.x - 0.5) / width, 0.5 + (vUv.y - 0.5) / height);
  uv = fract(uv * _Scale.xy + _Offset.xy);
  vec4 c = texture(_MainTex, uv) * _Color * vColor;
  if (c.a <= 0.0) discard;
  c.rgb = ApplySaturation(c.rgb);
  scn_FragColor = ShapeImageBlend(c);
}
