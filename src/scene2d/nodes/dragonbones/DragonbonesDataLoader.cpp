/*
 * Loads a skeleton, its atlas maps and their images, and hands them over as one DragonBonesData.
 * The static Load parses or reuses the skeleton, then starts one atlas load per path, and a shared
 * Pending counts these down and delivers the result after the last. Only parsed JSON is cached;
 * textures are made anew for each load because the receiver destroys them. The member Load wraps
 * the static one with a liveness flag, so that a result arriving after Unload or destruction is
 * disposed of instead of stored.
 */
#include "scene2d/nodes/dragonbones/DragonbonesDataLoader.h"

#include "content/RecentList.h"
#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/JsonNesting.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

namespace {

using JsonPtr = std::shared_ptr<const nlohmann::json>;

// The current world's parsed maps (a world service), shared by every load, for the provider whose
// files they are. Without a world nothing is cached.
struct Caches {
  RecentList<JsonPtr> skeletons{8};
  RecentList<JsonPtr> atlases{32};
  std::weak_ptr<ResourceProvider> provider;
  // Stays false while the caches belong to no provider; CheckProvider then empties them on each
  // load.
  bool hasProvider = false;
};

Caches* TheCaches() { return Runtime::CurrentWorldService<Caches>(); }

using CacheList = RecentList<JsonPtr> Caches::*;

// The member pointer picks the skeleton or the atlas list, so one pair of functions serves both.
JsonPtr Cached(CacheList list, const std::string& path) {
  Caches* c = TheCaches();
  return c ? (c->*list).Get(path) : nullptr;
}

void Keep(CacheList list, const std::string& path, const JsonPtr& map) {
  // Switching caching off stops new entries only; maps already held are still found by Cached.
  if (!ResourceSet::cachingEnabled) return;
  if (Caches* c = TheCaches()) (c->*list).Add(path, map);
}

// Empties the caches when they were filled through another provider than the current one.
void CheckProvider() {
  Caches* c = TheCaches();
  if (!c) return;
  const std::shared_ptr<ResourceProvider> current = ResourceProvider::provider;
  // The weak pointer also shows that the old provider has died, so a new one that happens to be
  // created at the same address is not mistaken for it.
  auto held = c->provider.lock();
  if (!c->hasProvider || !held || held != current) {
    c->provider = current;
    c->hasProvider = current != nullptr;
    c->atlases.Clear();
    c->skeletons.Clear();
  }
}

// One load in flight: its result and how many atlases are still to come.
struct Pending {
  std::shared_ptr<DragonBonesData> result;
  int remaining = 0;
  bool derived = false;
  DragonbonesDataLoader::LoadedCallback onLoaded;

  void AtlasComplete() {
    // The callback is moved out and cleared before it runs, so it cannot run twice, even if it
    // leads back here. With two atlases the count goes 2, 1, 0 and only the second completion
    // delivers.
    if (--remaining <= 0 && onLoaded) {
      auto done = std::move(onLoaded);
      onLoaded = nullptr;
      done(result);
    }
  }
};

void LoadAtlas(const std::shared_ptr<Pending>& pending, const std::string& atlasPath, const JsonPtr& map) {
  std::string imagePath;
  // A map whose imagePath is not a string leaves the name empty, and the load goes on with that.
  if (auto it = map->find("imagePath"); it != map->end() && it->is_string()) imagePath = it->get<std::string>();
  if (pending->derived) imagePath = DragonbonesDataLoader::DerivedImagePath(atlasPath, imagePath) + ".png";
  TextureResource::Load(imagePath, [pending, map](std::shared_ptr<Runtime::Texture> texture) {
    // A missing or refused image: the texture loader said why; a small placeholder stands in.
    if (!texture) texture = Runtime::Texture::Create(2, 2, Runtime::TextureFormat::ARGB32, false);
    // Atlases are appended in the order their images arrive, which need not be the order of the
    // atlas paths.
    pending->result->atlases.emplace_back(map, std::move(texture));
    pending->AtlasComplete();
  });
}

}  // namespace

DragonbonesDataLoader::~DragonbonesDataLoader() { *alive_ = false; }

std::shared_ptr<const nlohmann::json> DragonbonesDataLoader::ParseJson(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  // The files nest a few levels (armatures, bones, animations, frames); deeper text is refused
  // before parsing, as the parsed document and its readers recurse once per level.
  if (Runtime::JsonNestingDepth(*text, kMaxJsonDepth) > kMaxJsonDepth) {
    Runtime::Log::Error("JSON parse exception: the document is nested more than " + std::to_string(kMaxJsonDepth) +
                        " levels deep");
    return nullptr;
  }
  try {
    auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(*text));
    // The text "null" gives no document and no log line, while an array or a number is thrown into
    // the handler below and logged.
    if (doc->is_null()) return nullptr;
    if (!doc->is_object()) throw std::runtime_error("the document is not an object");
    return doc;
  } catch (const std::exception& e) {
    Runtime::Log::Error(std::string("JSON parse exception ") + e.what());
    return nullptr;
  }
}

std::string DragonbonesDataLoader::DerivedImagePath(const std::string& atlasPath, const std::string& imageName) {
  std::string p = atlasPath;
  // The 10 skips "Resources" and the slash after it; min keeps substr within range when the path
  // ends right there. "Assets/Resources/hero/hero_tex.json" with image "hero_tex.png" becomes
  // "hero/hero_tex.json" here and "hero/hero_tex" at the end.
  if (auto r = p.rfind("Resources"); r != std::string::npos && r > 0) p = p.substr(std::min(p.size(), r + 10));
  std::string result;
  if (auto slash = p.rfind('/'); slash != std::string::npos && slash > 0) result = p.substr(0, slash + 1) + imageName;
  else result = imageName;
  if (auto dot = result.rfind('.'); dot != std::string::npos && dot > 0) result = result.substr(0, dot);
  return result;
}

void DragonbonesDataLoader::Load(const std::vector<std::string>& paths, LoadedCallback onLoaded) {
  // An empty callback is replaced so that the paths below can call it without checking.
  if (!onLoaded) onLoaded = [](std::shared_ptr<DragonBonesData>) {};
  if (paths.empty() || paths.front().empty()) {
    onLoaded(nullptr);
    return;
  }
  const std::string skeletonPath = paths.front();
  std::vector<std::string> atlasPaths(paths.begin() + 1, paths.end());
  bool derived = false;
  // An empty first atlas path counts as no atlases given, and the whole list is replaced by the
  // derived one: "hero_ske.json" leads to "hero_tex.json". A skeleton path without that ending
  // cannot be derived from, so the load ends with no data.
  if (atlasPaths.empty() || atlasPaths.front().empty()) {
    auto i = skeletonPath.rfind("_ske.json");
    if (i == std::string::npos) {
      onLoaded(nullptr);
      return;
    }
    atlasPaths = {skeletonPath.substr(0, i) + "_tex.json"};
    derived = true;
  }
  // Has to come before the cache lookups, which would otherwise return maps read through another
  // provider.
  CheckProvider();

  auto withSkeleton = [atlasPaths, derived, onLoaded](const JsonPtr& skeleton) {
    auto pending = std::make_shared<Pending>();
    pending->result = std::make_shared<DragonBonesData>();
    pending->result->armature = skeleton;
    // The full count is set before the first atlas starts. An atlas may finish inside the loop,
    // and counting up as they start would deliver the result after the first one.
    pending->remaining = static_cast<int>(atlasPaths.size());
    pending->derived = derived;
    pending->onLoaded = onLoaded;
    if (pending->remaining == 0) {
      ++pending->remaining;
      pending->AtlasComplete();
      return;
    }
    for (const auto& atlasPath : atlasPaths) {
      if (JsonPtr cached = Cached(&Caches::atlases, atlasPath)) {
        LoadAtlas(pending, atlasPath, cached);
        continue;
      }
      ResourceProvider::LoadText(atlasPath, [pending, atlasPath](std::optional<std::string> text) {
        if (!text) Runtime::Log::Warning("DragonBones: the atlas " + Runtime::Log::Printable(atlasPath) + " cannot be read");
        JsonPtr map = ParseJson(text);
        // An unreadable atlas, or one without an image path, still counts as finished; the result
        // is then delivered with fewer atlases than paths.
        if (!map || !map->contains("imagePath")) {
          pending->AtlasComplete();
          return;
        }
        Keep(&Caches::atlases, atlasPath, map);
        LoadAtlas(pending, atlasPath, map);
      });
    }
  };

  if (JsonPtr cached = Cached(&Caches::skeletons, skeletonPath)) {
    withSkeleton(cached);
    return;
  }
  ResourceProvider::LoadText(skeletonPath, [skeletonPath, withSkeleton, onLoaded](std::optional<std::string> text) {
    if (!text) Runtime::Log::Warning("DragonBones: the skeleton " + Runtime::Log::Printable(skeletonPath) + " cannot be read");
    JsonPtr map = ParseJson(text);
    if (!map) {
      onLoaded(nullptr);
      return;
    }
    // Only a parsed map is kept, so a failed skeleton is read again at the next request.
    Keep(&Caches::skeletons, skeletonPath, map);
    withSkeleton(map);
  });
}

void DragonbonesDataLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  std::weak_ptr<bool> alive = alive_;
  Load(paths, [this, alive, onComplete = std::move(onComplete)](std::shared_ptr<DragonBonesData> data) {
    // The flag is gone after destruction and replaced after Unload, so only loads begun since the
    // last Unload reach Value.
    auto live = alive.lock();
    if (!live || !*live) {
      // Unloaded meanwhile: the textures made for it go at once.
      if (data)
        for (auto& [map, texture] : data->atlases) TextureResource::DestroyTexture(texture);
      return;
    }
    Value = std::move(data);
    if (onComplete) onComplete();
  });
}

void DragonbonesDataLoader::Unload() {
  *alive_ = false;
  // A fresh flag lets this object load again while results of earlier loads stay cut off.
  alive_ = std::make_shared<bool>(true);
  if (Value)
    for (auto& [map, texture] : Value->atlases) TextureResource::DestroyTexture(texture);
  Value.reset();
}

size_t DragonbonesDataLoader::CachedSkeletons() {
  const Caches* c = Runtime::FindCurrentWorldService<Caches>();
  return c ? c->skeletons.Size() : 0;
}
size_t DragonbonesDataLoader::CachedAtlases() {
  const Caches* c = Runtime::FindCurrentWorldService<Caches>();
  return c ? c->atlases.Size() : 0;
}
void DragonbonesDataLoader::ClearCaches() {
  if (Caches* c = Runtime::FindCurrentWorldService<Caches>()) {
    c->skeletons.Clear();
    c->atlases.Clear();
  }
}

}  // namespace Scenara::Player
