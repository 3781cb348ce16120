/*
 * Turns a scene object into textured quads that keep its place. The constructor checks that the
 * object has layers and usable bounds, builds a node with the same placement, shows the object for
 * the time of the capture and runs CaptureLayer for each layer. CaptureLayer borrows the render
 * camera, restores it, and leaves a texture, a material copy and a quad. SetProgress then works on
 * the list of copies alone, and Destroy takes the pieces apart, starting with the renderers that
 * use them.
 */
#include "scene2d/ObjectImposter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/core/Object.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/MeshRenderer.h"
#include "scene2d/transitions/RenderTextureUtil.h"

namespace Scenara::Player {
namespace {

const Runtime::PropertyId kK{"_k"};

void SetLayers(Runtime::Transform& transform, int layer) { transform.GetObject().SetLayerRecursively(layer); }

}  // namespace

ObjectImposter::ObjectImposter(const std::string& objectId, SceneObject& object,
                               const std::shared_ptr<Runtime::Material>& material,
                               const std::shared_ptr<Runtime::Camera>& renderCamera) {
  ObjectTransformNode* objectNode = object.node.get();
  if (!objectNode) return;
  auto layers = objectNode->GetLayers();
  if (!layers || layers->empty()) return;
  Runtime::Bounds bounds;
  if (!objectNode->GetBounds(bounds) || bounds.Size().Length() < 0.01f) return;
  progressId = kK;

  TransformNodeInstance* camera = objectNode->Parent();
  node = MakeNode<TransformNodeInstance>(camera, "Imposter<" + objectId + ">", camera);
  if (camera) {
    parentWeak_ = camera->weak_from_this();
    if (parentWeak_.expired()) parentRaw_ = camera;
  }
  node->SetPosition(objectNode->GetPosition());
  node->SetScale(objectNode->GetScale());
  node->SetRotation(objectNode->GetRotation());
  node->SetDepth(objectNode->GetPositionZ());

  // A hidden object would leave nothing to capture, so it is shown first; the update with dt 0
  // runs before the layers are rendered.
  const bool wasHidden = !objectNode->IsVisible();
  if (wasHidden) objectNode->SetVisible(true);
  objectNode->Update(0);
  if (renderCamera && renderCamera->GetObject())
    for (const auto& layer : *layers) CaptureLayer(layer, object, bounds, material, *renderCamera);
  if (wasHidden) objectNode->SetVisible(false);
}

ObjectImposter::~ObjectImposter() { Destroy(); }

void ObjectImposter::CaptureLayer(const std::string& layer, SceneObject& object, const Runtime::Bounds& bounds,
                                  const std::shared_ptr<Runtime::Material>& material, Runtime::Camera& camera) {
  const Runtime::Vector3 max = camera.WorldToScreenPoint(bounds.Max());
  const Runtime::Vector3 min = camera.WorldToScreenPoint(bounds.Min());
  // Truncated toward zero; the limit keeps a runaway projection from asking for a huge texture
  // (RenderTextureUtil caps it anyway).
  auto pixels = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
  // Example: corners at 100.2 and 300.9 pixels give a width of 200. A side below one pixel skips
  // the layer before a material or texture is made.
  const int w = pixels(max.x - min.x), h = pixels(max.y - min.y);
  if (w < 1 || h < 1) return;

  auto copy = material ? material->Copy() : Runtime::Material::Create(nullptr);
  materials.push_back(copy);
  Runtime::Transform* lt = node->GetOrAdd(layer);
  if (!lt) return;
  Runtime::Transform* ot = object.node->GetTransform(layer);

  Runtime::Object* cameraObject = camera.GetObject();
  const int renderLayer = cameraObject->Layer();
  if (ot) SetLayers(*ot, renderLayer);

  auto texture = RenderTextureUtil::Create(w, h, false, false, true);
  if (texture) {
    renderTextures.push_back(texture);
    Runtime::Transform& ct = cameraObject->GetTransform();
    const Runtime::Vector3 savedPosition = ct.Position();
    const float savedSize = camera.OrthographicSize();
    const int pixelHeight = camera.PixelHeight();  // of the screen: the view before retargeting
    ct.SetPosition({bounds.center.x, bounds.center.y, savedPosition.z});
    // Scales the view so that one world unit keeps its number of pixels: size 5 on a 1000 pixel
    // high screen and a 200 pixel high capture give size 1, which is 2 units over 200 pixels, as
    // before.
    camera.SetOrthographicSize(savedSize * static_cast<float>(h) / static_cast<float>(std::max(pixelHeight, 1)));
    auto previousTarget = camera.TargetTexture();
    camera.SetTargetTexture(texture);
    camera.Render();
    // The next layer is measured through this same camera, so target, position and size must be
    // back before this call ends.
    camera.SetTargetTexture(previousTarget);
    ct.SetPosition(savedPosition);
    camera.SetOrthographicSize(savedSize);
    copy->SetMainTexture(texture);
  }

  // Runs after the render, since the capture camera finds the object by its render layer; the
  // whole subtree moves to the layer of the imposter's own object.
  if (ot) SetLayers(*ot, lt->GetObject().Layer());

  // The bounds are in world space and the vertices in the layer's local space; the inverse
  // transform makes the quad land on the captured area.
  const Runtime::Vector3 p0 = lt->InverseTransformPoint(bounds.Min());
  const Runtime::Vector3 p1 = lt->InverseTransformPoint(bounds.Max());
  auto mesh = std::make_shared<Runtime::Mesh>();
  mesh->SetVertices({{p0.x, p0.y, 0}, {p1.x, p0.y, 0}, {p0.x, p1.y, 0}, {p1.x, p1.y, 0}});
  mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  const uint16_t triangles[] = {0, 2, 1, 2, 3, 1};
  mesh->SetTriangles(triangles);
  auto renderer = lt->GetObject().AddComponent<Runtime::MeshRenderer>();
  if (renderer) {
    renderer->SetMesh(std::move(mesh));
    renderer->SetMaterial(copy);
  }
}

void ObjectImposter::SetProgress(float t) {
  const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  for (const auto& material : materials)
    if (material) material->SetFloat(progressId, clamped);
}

void ObjectImposter::Destroy() {
  // Moving the node out first means a repeated call finds none and goes on to the lists, which are
  // empty by then.
  if (auto held = std::move(node)) {
    node.reset();
    // The quads go with the node's layer objects; the node also leaves the camera's child list,
    // so the camera never destroys it a second time.
    for (const auto& lt : held->Transforms())
      if (lt.object)
        if (auto renderer = lt.object->GetComponent<Runtime::MeshRenderer>()) {
          renderer->SetEnabled(false);
          renderer->SetMaterials({});
        }
    held->Destroy();
    // A camera freed before this release has no list left to leave.
    auto parent = parentWeak_.lock();
    TransformNodeInstance* group = parent ? parent->AsGroup() : parentRaw_;
    if (group && held->Parent() == group) group->RemoveChild(held.get());
    parentWeak_.reset();
    parentRaw_ = nullptr;
  }
  auto textures = std::move(renderTextures);
  renderTextures.clear();
  for (const auto& texture : textures) RenderTextureUtil::Release(texture);
  materials.clear();
}

}  // namespace Scenara::Player
