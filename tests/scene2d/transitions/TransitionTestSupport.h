#pragma once
// Shared pieces of the transition tests: a scene stand-in that counts its captures, a resource
// context and collector over a few textures, and command makers.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "player/data/commands/SceneTransitionCommands.h"
#include "player/engine/IRenderTextureUser.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Player::Testing {

namespace ST = Commands::SceneTransition;

// Counts RenderToTexture calls and remembers the textures; `onRender` may draw into them.
class CountingScene : public IRenderTextureUser {
 public:
  int GetDepth() override { return 0; }
  void RenderToTexture(Runtime::RenderTexture* texture) override {
    if (!texture) return;
    rendered.push_back(texture);
    if (onRender) onRender(texture);
  }
  void SetVisible(bool) override {}

  std::vector<Runtime::RenderTexture*> rendered;
  std::function<void(Runtime::RenderTexture*)> onRender;
};

class FakeContext : public INodeBuildContext {
 public:
  void AddTexture(const std::string& path, std::shared_ptr<Runtime::Texture> texture) {
    auto r = std::make_unique<TextureResource>();
    r->Value = std::move(texture);
    resources[ResourceKeyOf({path})] = std::move(r);
  }
  Resource* FindResource(const std::string& key) override {
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : it->second.get();
  }
  std::map<std::string, std::unique_ptr<Resource>> resources;
};

class FakeCollector : public IResourceCollector {
 public:
  void AddResource(std::type_index kind, const std::string& key, const std::vector<std::string>&,
                   const ResourceFactory&) override {
    added.emplace_back(kind, key);
  }
  void SetRecentCapacity(std::type_index, int) override {}
  std::vector<std::pair<std::type_index, std::string>> added;
};

template <class T>
std::shared_ptr<T> MakeTransition(const std::string& id, float start, float time, EaseType easing = EaseType::Linear) {
  auto c = std::make_shared<T>();
  c->id = id;
  c->startTime = start;
  c->time = time;
  c->easing = easing;
  return c;
}

// Plays the timeline on to exactly the millisecond of `seconds` (frame deltas in seconds would
// lose a millisecond now and then to truncation).
inline void PlayTo(TimelineAnimator& timeline, float seconds) {
  const int32_t delta = TimelineAnimator::SecondsToMs(seconds) - timeline.Time();
  timeline.TimelineUpdate((static_cast<float>(delta) + 0.5f) / 1000.0f);
}

// Points the shader lookup of the world made just before at the shipped assets for its lifetime.
struct ShippedAssets {
  Runtime::ScopedOverride<std::optional<std::filesystem::path>> root{Runtime::AssetLocator::root,
                                                                     std::filesystem::path(SCENARA_SOURCE_DIR) / "assets"};
};

}  // namespace Scenara::Player::Testing
