#pragma once
// A small stand-in for the scene module for node tests: a world, a topmost node playing the scene
// camera (its layer transforms sit under "layer<name>" objects, which carry the scene-unit scale,
// below one container object, as under the scene module), one object root node under it, and a
// build context serving textures by path. Node kinds are registered once.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "content/INodeBuildContext.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/Object.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player::Testing {

class TextureContext : public INodeBuildContext {
 public:
  void Add(const std::string& path, std::shared_ptr<Runtime::Texture> texture) {
    auto r = std::make_unique<TextureResource>();
    r->Value = std::move(texture);
    resources[path] = std::move(r);
  }
  Resource* FindResource(const std::string& key) override {
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : it->second.get();
  }
  std::map<std::string, std::unique_ptr<TextureResource>> resources;
};

class TestCamera : public TransformNodeInstance {
 public:
  explicit TestCamera(std::set<std::string> layerNames) : TransformNodeInstance("Camera", nullptr), layers(std::move(layerNames)) {
    container = Runtime::Object::Create("_root");
  }
  Runtime::Transform* GetOrAdd(const std::string& layer) override {
    if (auto* t = GetTransform(layer)) return t;
    if (layers.count(layer) == 0) return nullptr;
    auto layerRoot = Runtime::Object::Create("layer<" + layer + ">", container.get());
    layerRoot->GetTransform().SetLocalScale({layerScale, layerScale, 1});
    layerRoots[layer] = layerRoot;
    return AddLayerTransform(layer, &layerRoot->GetTransform());
  }
  std::set<std::string> layers;
  float layerScale = 1;  // world units per scene unit
  Runtime::ObjectPtr container;
  std::map<std::string, Runtime::ObjectPtr> layerRoots;
};

struct NodeTestScene {
  Runtime::World world;
  std::shared_ptr<TestCamera> camera;
  std::shared_ptr<TransformNodeInstance> root;
  TextureContext context;

  Runtime::ScopedOverride<std::optional<std::filesystem::path>> assets{Runtime::AssetLocator::root,
                                                                       std::filesystem::path(SCENARA_SOURCE_DIR) / "assets"};

  explicit NodeTestScene(std::set<std::string> layers = {"bg", "fg"}) {
    RegisterNodeKinds();
    camera = std::make_shared<TestCamera>(std::move(layers));
    root = TransformNodeInstance::Make("Object", camera.get());
  }
  ~NodeTestScene() {
    root->Destroy();
    camera->Destroy();
  }
  // Builds a description under the object's root the way the scene module does.
  void Build(const NodeDescription& d, const NodeVariables& variables = {}) {
    Scene2D::BuildNode(context, &d, root.get(), variables);
  }
  Node* Find(const std::string& id) { return root->FindNode(id); }
};

// A texture of w x h, opaque, with one transparent texel at (tx, ty).
inline std::shared_ptr<Runtime::Texture> TextureWithHole(int w, int h, int tx, int ty) {
  auto t = Runtime::Texture::Create(w, h, Runtime::TextureFormat::RGBA32);
  t->Fill({255, 255, 255, 255});
  t->SetPixel(tx, ty, {0, 0, 0, 0});
  t->Apply(false, false);
  return t;
}

}  // namespace Scenara::Player::Testing
