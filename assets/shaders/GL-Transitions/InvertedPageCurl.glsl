// Full-screen transition from the frozen picture (_MainTex) to the live scene (_ToTexture): the old
// picture is turned like a page from the lower right corner towards the upper left; the turned part
// shows its shaded back, the new scene lies beneath. progress 0: old, 1: new.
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
  float p = clamp(progress, 0.0, 1.0);
  // The fold line moves along the diagonal from the lower right (1, 0) to beyond the upper left.
  vec2 axis = normalize(vec2(-1.0, 1.0));
  float along = dot(vUv - vec2(1.0, 0.0), axis) / sqrt(2.0);  // 0 at the corner, 1 at the far corner
  float fold = p * 1.2;
  const float curl = 0.08;
  vec4 to = texture(_ToTexture, vUv);
  vec4 from = texture(_MainTex, vUv);
  if (along > fold) {
    scn_FragColor = vec4(from.rgb, 1.0);  // not yet turned
    return;
  }
  // The back of the turned page: the picture mirrored across the fold, within the curl's width.
  float depth = fold - along;
  if (depth < curl && fold < 1.2) {
    vec2 mirrored = vUv + axis * (2.0 * depth) * sqrt(2.0);
    vec4 back = texture(_MainTex, clamp(mirrored, 0.0, 1.0));
    float shade = 0.6 + 0.4 * (depth / curl);
    scn_FragColor = vec4(mix(back.rgb * shade, vec3(0.95), 0.5), 1.0);
    return;
  }
  scn_FragColor = vec4(to.rgb, 1.0);
}
