/*
 * Turns a Spine skeleton text, its atlas text and the atlas page images into shared skeleton data,
 * then puts an animated object built from that data under a scene layer. Loading is a chain of
 * callbacks: skeleton first, then atlas, then the pages side by side, with Build running once the
 * last page has answered. Node creation asks for the data under the same pair of paths that was
 * collected earlier. The finished node drives one animation state from two sides, Animate and
 * PlayTrack, and tints through materials it shares with the atlases. After Destroy the calls that
 * need the skeleton do nothing.
 */
#include "scene2d/nodes/spine/SpineNode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/ResourceProvider.h"
#include "content/assets/TextureResource.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/skeleton/spine/Atlas.h"
#include "runtime/skeleton/spine/SkeletonJson.h"

namespace Scenara::Player {
namespace {

using Runtime::Spine::SkeletonAnimation;

// Strips spaces and tabs only; a string made of nothing else comes back empty.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Drops the folder and the last extension only: "art/hero.body.png" gives "hero.body", and a name
// without a dot is returned whole.
std::string FileStem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The 2 x 2 texture that stands in for a page image that could not be loaded.
std::shared_ptr<Runtime::Texture> Placeholder(const std::string& name) {
  auto t = Runtime::Texture::Create(2, 2, Runtime::TextureFormat::ARGB32, false);
  t->SetName(name);
  return t;
}

// State shared by the page callbacks of one load, kept alive by the shared pointer each of them
// captures. pageCount is set before the first page is requested, so a callback that runs at once
// still compares against the full number.
struct PageLoad {
  std::string skeletonText, atlasText, path;
  size_t pageCount = 0;
  std::vector<std::shared_ptr<Runtime::Texture>> textures;
  std::function<void()> onComplete;
};

}  // namespace

std::vector<std::string> SpineDataResource::PagePaths(const std::string& atlasText, const std::string& atlasPath) {
  std::string text;
  text.reserve(atlasText.size());
  for (char c : atlasText)
    if (c != '\r') text += c;
  // The folder is everything before the last slash: for "art/hero.atlas" a line "hero.png" becomes
  // "art/hero.png", while an atlas path without a slash leaves page names bare.
  const auto slash = atlasPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash);
  std::vector<std::string> pages;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // The suffix test is case-sensitive and runs on the untrimmed line, so only leading blanks are
    // left for Trim to remove.
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, ".png") == 0) {
      const std::string name = Trim(line);
      pages.push_back(folder.empty() ? name : folder + "/" + name);
    }
    // A last line without a newline ends at the text's size; it has been handled by now, and this
    // stops the loop.
    if (end == text.size()) break;
  }
  return pages;
}

// Failures come back as null in two ways: a reader returns nothing and fills `error`, or something
// throws and is caught here. Callers therefore only have to test the pointer.
std::shared_ptr<Runtime::Spine::SkeletonData> SpineDataResource::Build(
    const std::string& skeletonText, const std::string& atlasText,
    const std::vector<std::shared_ptr<Runtime::Texture>>& pages, const std::string& path) {
  try {
    std::string error;
    auto atlas = Runtime::Spine::Atlas::Create(atlasText, pages, Runtime::Spine::NewPageMaterial(), &error);
    if (!atlas) {
      Runtime::Log::Warning("Unable to read spine atlas for " + path + ": " + error);
      return nullptr;
    }
    auto data = Runtime::Spine::ReadSkeletonJson(skeletonText, atlas, 1.0f, &error);
    if (!data) {
      Runtime::Log::Warning("Unable to read spine skeleton " + path + ": " + error);
      return nullptr;
    }
    return data;
  } catch (const std::exception& e) {
    Runtime::Log::Warning("Unable to build spine skeleton " + path + ": " + e.what());
    return nullptr;
  }
}

void SpineDataResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  Value.reset();
  // Replacing the token expires the weak copies held by callbacks of an earlier load. Those
  // callbacks then return without touching `this` and without calling their onComplete. The token
  // is a member, so it also expires when the resource itself is destroyed; that is why each
  // callback tests it before anything else.
  loadToken_ = std::make_shared<int>(0);
  const std::string path = paths.empty() ? std::string() : paths[0];
  const std::string atlasPath = paths.size() > 1 ? paths[1] : std::string();
  if (path.empty()) {
    onComplete();
    return;
  }
  std::weak_ptr<int> token = loadToken_;
  ResourceProvider::LoadText(path, [this, token, path, atlasPath, onComplete](std::optional<std::string> skeleton) {
    if (token.expired()) return;
    if (!skeleton || skeleton->empty()) {
      onComplete();
      return;
    }
    auto withAtlas = [this, token, path, atlasPath, onComplete, skeleton](std::optional<std::string> atlas) {
      if (token.expired()) return;
      if (!atlas || atlas->empty()) {
        onComplete();
        return;
      }
      auto load = std::make_shared<PageLoad>();
      load->skeletonText = *skeleton;
      load->atlasText = *atlas;
      load->path = path;
      load->onComplete = onComplete;
      const auto pages = PagePaths(*atlas, atlasPath);
      load->pageCount = pages.size();
      // Value is assigned before onComplete runs, so whoever is notified already sees the result,
      // or null if Build failed.
      auto finish = [this, token, load]() {
        if (token.expired()) return;
        Value = Build(load->skeletonText, load->atlasText, load->textures, load->path);
        load->onComplete();
      };
      // With no pages no callback would ever reach the count below, so the build has to be started
      // here.
      if (pages.empty()) {
        finish();
        return;
      }
      for (const auto& page : pages) {
        // The provider applies its own name checks; a refused or failed page is a placeholder.
        TextureResource::Load(page, [token, load, page, finish](std::shared_ptr<Runtime::Texture> texture) {
          if (token.expired()) return;
          if (!texture) texture = Placeholder(FileStem(page));
          // Textures are appended in the order their loads finish, which need not be the atlas
          // order. The name is what still tells which page a texture belongs to, so it is set on
          // loaded images and placeholders alike.
          texture->SetName(FileStem(page));
          load->textures.push_back(std::move(texture));
          // With two pages the first callback sees 1 of 2 and waits; the second sees 2 of 2 and
          // builds.
          if (load->textures.size() == load->pageCount) finish();
        });
      }
    };
    // Without an atlas path the handler is called directly with no text, so this case ends through
    // the same branch as a failed atlas load.
    if (atlasPath.empty()) {
      withAtlas(std::nullopt);
      return;
    }
    ResourceProvider::LoadText(atlasPath, withAtlas);
  });
}

// The token goes first, so a load still under way cannot fill Value again afterwards. Each texture
// is reached through its page's material, so it must be fetched before that material is released.
void SpineDataResource::Unload() {
  loadToken_.reset();
  if (Value) {
    for (const auto& atlas : Value->atlases) {
      if (!atlas) continue;
      for (auto& page : atlas->Pages()) {
        if (page.material) {
          if (auto t = std::dynamic_pointer_cast<Runtime::Texture>(page.material->MainTexture()))
            TextureResource::DestroyTexture(t);
          page.material.reset();
        }
        page.texture.reset();
      }
    }
  }
  Value.reset();
}

namespace Scene2DNodes {

const RecordType& SpineNode::Description::StaticType() {
  // The static reference makes the registration run once, on the first call.
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.SpineNode+Description")
          .Member("path", &Description::path)
          .Member("atlasPath", &Description::atlasPath)
          .Member("layer", &Description::layer)
          .Member("skin", &Description::skin)
          .Member("animation", &Description::animation)
          .Register();
  return type;
}

std::optional<NodeDescriptionList> SpineNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void SpineNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr) return;
  collector.SetCapacity<SpineDataResource>(kDataCapacity);
  // This pair of paths, with "" for an absent one, is the key Create passes to context.Get; change
  // both places together.
  collector.Add<SpineDataResource>(std::vector<std::string>{d->path.value_or(""), d->atlasPath.value_or("")});
}

// Returns null when the description is of another type, or when the parent, layer, data, world or
// skeleton object is missing. Skin and animation are applied last because both go through the
// finished node.
std::shared_ptr<Node> SpineNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                        TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (d == nullptr || parent == nullptr) return nullptr;
  Runtime::Transform* layer = parent->GetOrAdd(d->layer.value_or(""));
  if (layer == nullptr) return nullptr;
  auto data = context.Get<SpineDataResource>(std::vector<std::string>{d->path.value_or(""), d->atlasPath.value_or("")});
  if (!data) return nullptr;
  std::vector<std::shared_ptr<Runtime::Material>> materials;
  // These are shared pointers, not copies, so a tint set by the node lands on the atlas's own
  // materials.
  for (const auto& atlas : data->atlases)
    if (atlas)
      for (auto& m : atlas->Materials()) materials.push_back(m);
  std::shared_ptr<SkeletonAnimation> animation;
  try {
    Runtime::World* world = layer->GetObject().GetWorld();
    if (world == nullptr) return nullptr;
    animation = SkeletonAnimation::NewSkeletonAnimationObject(*world, data, d->id.value_or("Spine"));
  } catch (const std::exception& e) {
    Runtime::Log::Warning(std::string("Unable to create spine skeleton object: ") + e.what());
    return nullptr;
  }
  if (!animation || !animation->GetObject()) return nullptr;
  Runtime::Object* object = animation->GetObject();
  object->SetParent(&layer->GetObject(), false);
  object->SetLayer(layer->GetObject().Layer());
  auto node = MakeNode<SpineNodeInstance>(parent, *d, animation, std::move(materials));
  if (d->skin && !d->skin->empty()) node->SetSkin(*d->skin);
  // A negative time selects the looping branch of Animate.
  if (d->animation && !d->animation->empty()) node->Animate(*d->animation, -1);
  return node;
}

}  // namespace Scene2DNodes

SpineNodeInstance::SpineNodeInstance(const Scene2DNodes::SpineNode::Description& description,
                                     std::shared_ptr<SkeletonAnimation> animation,
                                     std::vector<std::shared_ptr<Runtime::Material>> materials)
    : Node(description.id), description_(description), animation_(std::move(animation)), materials_(std::move(materials)) {}

// Only z changes; x and y keep their current local values.
void SpineNodeInstance::SetDepth(float z) {
  if (Runtime::Object* o = SkeletonObject()) {
    auto p = o->GetTransform().LocalPosition();
    p.z = z;
    o->GetTransform().SetLocalPosition(p);
  }
}

void SpineNodeInstance::SetVisible(bool visible) {
  if (Runtime::Object* o = SkeletonObject()) o->SetActive(visible);
}

void SpineNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  // A node described without a layer ignores every tint, even one for the layer named "".
  if (!description_.layer || layer != *description_.layer) return;
  // The keyword is switched on the first time saturation is more than 0.001 away from 1: 0.5 does
  // it, 1.0005 does not. It then stays on, and a return to 1 is expressed through the
  // "_Saturation" value alone.
  if (std::fabs(saturation - 1.0f) > 0.001f && !saturationEnabled_) {
    for (auto& m : materials_)
      if (m) m->EnableKeyword("SATURATION");
    saturationEnabled_ = true;
  }
  for (auto& m : materials_) {
    if (!m) continue;
    // The material keeps its own alpha; the tint's alpha is not used.
    m->SetMainColor({tint.r, tint.g, tint.b, m->GetMainColor().a});
    m->SetFloat("_Saturation", saturation);
  }
}

void SpineNodeInstance::SetSkin(const std::string& name) {
  if (!animation_ || !animation_->GetSkeleton()) return;
  auto* skeleton = animation_->GetSkeleton();
  try {
    skeleton->SetSkin(name);
  } catch (const std::invalid_argument& e) {
    Runtime::Log::Info("Unable to set spine skin " + name + " " + e.what());
    return;
  }
  // Slots keep their old attachments after a skin change until they are reset, so this step makes
  // the new skin appear. The reset also wipes the animated slot state, so the current tracks are
  // applied again before the mesh is rebuilt.
  skeleton->SetSlotsToSetupPose();
  animation_->GetState()->Apply(*skeleton);
  animation_->Advance(0.001f);
  animation_->RefreshMesh();
}

// An empty name clears all tracks, including those started by PlayTrack, and an unknown name
// changes nothing. A negative t starts the animation looping from its beginning, even if it is
// already playing. Otherwise t is a fraction of the length at which the pose is frozen.
void SpineNodeInstance::Animate(const std::string& name, float t) {
  if (!animation_ || !animation_->GetState()) return;
  auto* state = animation_->GetState();
  if (name.empty()) {
    state->ClearTracks();
    current_.reset();
    return;
  }
  const Runtime::Spine::Animation* anim = state->Data().FindAnimation(name);
  if (anim == nullptr) return;
  if (t < 0) {
    try {
      current_ = state->SetAnimation(0, anim, true);
    } catch (const std::exception& e) {
      Runtime::Log::Info(std::string("Unable to set spine animation: ") + e.what());
    }
    return;
  }
  // Repeated calls with a changing t reuse the held entry and only move its time. A looping entry
  // of the same animation does not count as held and is replaced.
  const bool held = current_ && current_->GetAnimation() == anim && !current_->Loop();
  if (!held) {
    try {
      current_ = state->SetAnimation(0, anim, false);
      // Time scale 0 keeps ordinary updates from moving the entry, so its time changes only when
      // it is set explicitly.
      current_->SetTimeScale(0);
    } catch (const std::exception& e) {
      Runtime::Log::Info(std::string("Unable to set spine animation: ") + e.what());
    }
  }
  if (current_) {
    // For a 2 second animation, t = 0.25 sets the track time to 0.5. Advancing by 0 then shows
    // that pose without any time passing.
    current_->SetTrackTime(current_->GetAnimation()->duration * t);
    animation_->Advance(0);
  }
}

void SpineNodeInstance::PlayTrack(const std::string& name, int track, float /*weight*/, float speed, float mix,
                                  bool loop) {
  if (name.empty() || !animation_ || !animation_->GetState()) return;
  auto* state = animation_->GetState();
  const Runtime::Spine::Animation* anim = state->Data().FindAnimation(name);
  if (anim == nullptr) return;
  // A looping request updates a matching entry in place, so asking again does not restart the
  // motion. The match looks at animation and track but not at the entry's loop flag, so an entry
  // that was playing once becomes looping. A non-looping request skips this search and starts from
  // the beginning each time.
  if (loop) {
    for (const auto& entry : state->Tracks()) {
      if (entry && entry->GetAnimation() == anim && entry->TrackIndex() == track) {
        entry->SetTimeScale(speed);
        entry->SetMixDuration(mix);
        entry->SetLoop(loop);
        animation_->Advance(0);
        return;
      }
    }
  }
  try {
    auto entry = state->SetAnimation(track, anim, loop);
    entry->SetMixDuration(mix);
    entry->SetTimeScale(speed);
    animation_->Advance(0);
  } catch (const std::exception& e) {
    Runtime::Log::Info(std::string("Unable to set spine animation: ") + e.what());
  }
}

// A hidden node, including one under an inactive parent, reports false and cleared bounds, which
// also makes HitTest miss it.
bool SpineNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  Runtime::Object* o = SkeletonObject();
  auto renderer = animation_ ? animation_->GetRenderer() : nullptr;
  if (o == nullptr || !o->ActiveInHierarchy() || !renderer) {
    bounds = {};
    return false;
  }
  bounds = renderer->WorldBounds();
  return true;
}

bool SpineNodeInstance::HitTest(const Runtime::Vector2& point) {
  Runtime::Bounds b;
  if (!GetBounds(b)) return false;
  const auto mn = b.Min(), mx = b.Max();
  // Tests the axis-aligned box, not the drawn shape, with edges included and depth ignored: for a
  // box from (0, 0) to (2, 3), the point (2, 3) hits and (2.1, 1) misses.
  return point.x >= mn.x && point.x <= mx.x && point.y >= mn.y && point.y <= mx.y;
}

std::optional<LayerNameList> SpineNodeInstance::GetLayers() {
  if (!description_.layer) return std::nullopt;
  return LayerNameList{*description_.layer};
}

void SpineNodeInstance::Destroy() {
  if (animation_) {
    if (Runtime::Object* o = animation_->GetObject()) {
      o->SetActive(false);
      o->Destroy();
    }
  }
  // Dropping the component makes SkeletonObject return null, so later calls and a second Destroy
  // find nothing to act on.
  animation_.reset();
  current_.reset();
}

}  // namespace Scenara::Player
