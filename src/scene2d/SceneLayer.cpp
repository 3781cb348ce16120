/*
 * Keeps a layer's root object scaled and centred so that scene units map onto the camera's view.
 */
#include "scene2d/SceneLayer.h"

#include "scene2d/Scene2D.h"

namespace Scenara::Player {

SceneLayer::SceneLayer(std::string name, Runtime::Camera* layerCamera, Runtime::Object* rootParent)
    : Name(std::move(name)), camera(layerCamera) {
  root = Runtime::Object::Create("layer<" + Name + ">", rootParent);
  if (root && rootParent) root->SetLayer(rootParent->Layer());
  Relayout();
}

SceneLayer::~SceneLayer() = default;

void SceneLayer::SetDepth(float z) {
  if (!root) return;
  auto p = root->GetTransform().LocalPosition();
  p.z = z;
  root->GetTransform().SetLocalPosition(p);
}

void SceneLayer::Relayout() {
  // The height is a divisor below, so zero must stop here.
  if (!root || camera == nullptr || Scene2D::sceneHeight == 0) return;
  const float w = static_cast<float>(Scene2D::sceneWidth);
  const float h = static_cast<float>(Scene2D::sceneHeight);
  // With orthographic size 5 and a 2000 x 1000 scene, u is 0.01 and the root sits at (-10, -5),
  // which puts scene point (1000, 500) at the parent's origin.
  const float u = 2.0f * camera->OrthographicSize() / h;
  auto& t = root->GetTransform();
  t.SetLocalScale({u, u, 1.0f});
  t.SetLocalPosition({-u * w / 2.0f, -u * h / 2.0f, t.LocalPosition().z});
}

void SceneLayer::Destroy() {
  if (root) {
    root->SetActive(false);
    root->Destroy();
  }
  // Once root is empty, SetDepth, Relayout and a second Destroy do nothing.
  root.reset();
}

}  // namespace Scenara::Player
