// Settings that sprites, meshes, text and scene images share: main texture times colour, the
// SATURATION keyword with _Saturation, queue 3000, and the material's blend. Included before the
// stages.
#pragma keywords SATURATION
#pragma queue 3000
#pragma include "Common/MaterialBlend.glsl"
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _Saturation 1
