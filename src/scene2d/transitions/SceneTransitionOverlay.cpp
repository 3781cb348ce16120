/*
 * Draws a quad with one shader and passes a transition's inputs to that shader as material
 * properties. The setters that write to the material run EnsureSetup first, so they work in any
 * order and before Awake. Visibility is separate: it is the active state of the owning object, and
 * changing it leaves the material alone.
 */
#include "scene2d/transitions/SceneTransitionOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/core/Object.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

const Runtime::PropertyId SceneTransitionOverlay::kMainTex{"_MainTex"};
const Runtime::PropertyId SceneTransitionOverlay::kRatio{"ratio"};
const Runtime::PropertyId SceneTransitionOverlay::kToTexture{"_ToTexture"};
const Runtime::PropertyId SceneTransitionOverlay::kK{"_k"};
const Runtime::PropertyId SceneTransitionOverlay::kProgress{"progress"};

void SceneTransitionOverlay::Awake() {
  if (_shader) EnsureSetup();
}

void SceneTransitionOverlay::EnsureSetup() {
  Runtime::Object* object = GetObject();
  if (!meshRenderer && object) {
    auto mesh = std::make_shared<Runtime::Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Both triangles share the diagonal between corners 1 and 2 and wind the same way, so they
    // face the same side.
    const uint16_t triangles[] = {0, 2, 1, 2, 3, 1};
    mesh->SetTriangles(triangles);
    meshRenderer = object->AddComponent<Runtime::MeshRenderer>();
    if (meshRenderer) meshRenderer->SetMesh(std::move(mesh));
  }
  if (!material) {
    material = Runtime::Material::Create(_shader);
    if (meshRenderer) meshRenderer->SetMaterial(material);
  } else {
    // _shader is a public field that can be replaced at any time; the existing material picks up
    // the change here, at the next setup.
    material->SetShader(_shader);
  }
  // Recomputed on every setup, so it follows a shader change. It is true only when the shader
  // declares "_ToTexture" as a texture; with no shader it is false.
  hasToTexture = false;
  if (_shader) {
    const auto* property = _shader->FindProperty(kToTexture);
    hasToTexture = property && property->type == Runtime::ShaderPropertyType::Texture;
  }
}

void SceneTransitionOverlay::SetProgress(float t) {
  EnsureSetup();
  // NaN is caught first because std::clamp would let it through.
  const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  material->SetFloat(progressId.IsNone() ? kK : progressId, clamped);
}

void SceneTransitionOverlay::SetFromTexture(const std::shared_ptr<Runtime::RenderTexture>& texture) {
  EnsureSetup();
  if (!texture) {
    // "ratio" keeps its last value here, since there is no size to work it out from.
    material->SetTexture(kMainTex, Runtime::Texture::Black());
    return;
  }
  material->SetTexture(kMainTex, texture);
  // The casts avoid integer division: 1920 x 1080 gives about 1.78, not 1.
  material->SetFloat(kRatio, static_cast<float>(texture->Width()) / static_cast<float>(texture->Height()));
}

void SceneTransitionOverlay::SetToTexture(const std::shared_ptr<Runtime::RenderTexture>& texture) {
  EnsureSetup();
  if (texture) material->SetTexture(kToTexture, texture);
  else material->SetTexture(kToTexture, Runtime::Texture::Black());
}

void SceneTransitionOverlay::SetTexture(const std::string& name, std::shared_ptr<Runtime::BaseTexture> texture) {
  EnsureSetup();
  material->SetTexture("_" + name + "Tex", std::move(texture));
}

void SceneTransitionOverlay::SetFloat(const std::string& name, float value) {
  EnsureSetup();
  material->SetFloat("_" + name, value);
}

void SceneTransitionOverlay::SetVector(const std::string& name, const Runtime::Vector4& value) {
  EnsureSetup();
  material->SetVector("_" + name, value);
}

void SceneTransitionOverlay::SetShown(bool shown) {
  if (auto* object = GetObject()) object->SetActive(shown);
}

bool SceneTransitionOverlay::IsShown() const {
  auto* object = GetObject();
  return object && object->ActiveSelf();
}

}  // namespace Scenara::Player
