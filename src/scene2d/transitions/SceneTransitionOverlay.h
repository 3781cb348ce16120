#pragma once
// One full-screen overlay of the scene transitions: a quad whose corners are -1..1 (the shaders
// take them as clip-space positions, so the quad covers the whole target wherever the overlay
// camera looks) drawn with the overlay's shader. The transition module hands it the picture
// captured at the start ("_MainTex", with its aspect in "ratio"), for library transitions the
// live scene ("_ToTexture"), and the progress ("_k", or "progress" once it runs a library
// transition), clamped to [0, 1].
//
// A component on its own object under the transitions' root; it adds the object's MeshRenderer
// on setup. The object should keep an identity placement (batched draws bake the placement into
// the quad's corners). Owned by its object; main thread only.
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Vector4.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Shader.h"

namespace Scenara::Player {

class SceneTransitionOverlay : public Runtime::Component {
 public:
  // The progress goes to "_k" from the start (also while the object has not woken up yet).
  explicit SceneTransitionOverlay(std::shared_ptr<Runtime::Shader> shader = nullptr)
      : _shader(std::move(shader)), progressId(kK) {}

  // Makes the quad and its renderer when missing, the material when missing (else gives it the
  // current shader), and works out hasToTexture. Safe to run any number of times.
  void EnsureSetup();
  // The float at progressId = t clamped to [0, 1] (NaN gives 0).
  void SetProgress(float t);
  // "_MainTex" = the texture and "ratio" = its width / height; none: the black texture.
  void SetFromTexture(const std::shared_ptr<Runtime::RenderTexture>& texture);
  // "_ToTexture" = the texture; none: the black texture.
  void SetToTexture(const std::shared_ptr<Runtime::RenderTexture>& texture);
  // Texture property "_" + name + "Tex" ("Mask" gives "_MaskTex").
  void SetTexture(const std::string& name, std::shared_ptr<Runtime::BaseTexture> texture);
  // Property "_" + name ("Soft" gives "_Soft", "Color" gives "_Color").
  void SetFloat(const std::string& name, float value);
  void SetVector(const std::string& name, const Runtime::Vector4& value);

  // Shows or hides the overlay's object.
  void SetShown(bool shown);
  bool IsShown() const;

  std::shared_ptr<Runtime::Shader> _shader;
  Runtime::PropertyId progressId;
  std::shared_ptr<Runtime::MeshRenderer> meshRenderer;
  bool hasToTexture = true;
  std::shared_ptr<Runtime::Material> material;

  static const Runtime::PropertyId kMainTex, kRatio, kToTexture, kK, kProgress;

 protected:
  void Awake() override;
};

}  // namespace Scenara::Player
