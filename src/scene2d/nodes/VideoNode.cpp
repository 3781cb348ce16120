/*
 * Delivers videos to scene nodes and shows them on textured quads. A resource first yields a
 * VideoSource holding either bytes or a local path, and Create hands that to the player of a State
 * shared by the node and the player's ready handler. The quad is made in OnReady, which can run
 * during the load call itself or much later, so the State has to be complete before the load
 * starts. Until then the scene object is empty, and the depth, bounds and hit methods do nothing
 * or answer false.
 */
#include "scene2d/nodes/VideoNode.h"

#include <cmath>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/ResourceProvider.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/gfx/MeshRenderer.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#if __has_include("scene2d/commands/MediaCommands.h")
#include "scene2d/commands/MediaCommands.h"
#define SCENARA_HAVE_MEDIA_COMMAND_HOOKS 1
#endif

namespace Scenara::Player {

// Value stays empty when the path is empty or the read fails, and onComplete still runs, so
// callers find out about a failure from the missing Value. The callback writes through this, so
// the resource has to outlive the read.
void VideoBytesResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  Value.reset();
  if (paths.empty() || paths[0].empty()) {
    onComplete();
    return;
  }
  ResourceProvider::LoadData(paths[0], [this, onComplete, path = paths[0]](std::optional<Bytes> bytes) {
    if (bytes) {
      auto source = std::make_shared<VideoSource>();
      source->bytes.assign(bytes->begin(), bytes->end());
      Value = std::move(source);
    } else {
      Runtime::Log::Warning("VideoNode: " + Runtime::Log::Printable(path) + ": cannot be read (missing from the content)");
    }
    onComplete();
  });
}

// When there is no usable local path, the base class takes over, which also covers an empty path
// list; onComplete is therefore called on either way through.
void VideoFileResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  std::string path;
  if (!paths.empty() && !paths[0].empty() && ResourceProvider::TryGetFilePath(paths[0], path) && !path.empty()) {
    auto source = std::make_shared<VideoSource>();
    source->path = path;
    Value = std::move(source);
    onComplete();
    return;
  }
  VideoBytesResource::Load(paths, std::move(onComplete));
}

std::shared_ptr<Runtime::Mesh> QuadMeshBuilder::BuildQuad(float w, float h, Runtime::Vector2 pivot,
                                                          Runtime::Vector2 uvMin, Runtime::Vector2 uvMax) {
  // The pivot is a fraction of the size that lands on the local origin: w 4, h 2 and pivot (0.5,
  // 0.5) give x from -2 to 2 and y from -1 to 1.
  const float px = pivot.x, py = pivot.y;
  auto mesh = std::make_shared<Runtime::Mesh>();
  mesh->SetVertices({{-px * w, -py * h, 0.0f},
                     {(1.0f - px) * w, -py * h, 0.0f},
                     {-px * w, (1.0f - py) * h, 0.0f},
                     {(1.0f - px) * w, (1.0f - py) * h, 0.0f}});
  mesh->SetUVs({{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}});
  // Both triangles run clockwise when seen with x to the right and y up, and share the edge
  // between vertices 1 and 2. Changing the order of one of them would turn its face the other way.
  const uint16_t triangles[6] = {0, 2, 1, 2, 3, 1};
  mesh->SetTriangles(triangles);
  return mesh;
}

const EnumInfo& EnumTraits<Scene2DNodes::VideoNode::SeparateAlpha>::Info() {
  // The names and numbers have to match the SeparateAlpha enumerators, because nothing here ties
  // the two lists together.
  static const EnumInfo info{"SeparateAlpha", "Scenara.Player.Scene2DNodes.VideoNode+SeparateAlpha",
                             {{"Interleaved", 0}, {"AlphaOnRight", 1}, {"AlphaOnBottom", 2}}};
  return info;
}

namespace Scene2DNodes {

const RecordType& VideoNode::Description::StaticType() {
  // The static reference makes registration happen once, on the first call; later calls return the
  // same record.
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.VideoNode+Description")
          .Member("path", &Description::path)
          .Member("layer", &Description::layer)
          .Member("loop", &Description::loop)
          .Member("x", &Description::x)
          .Member("y", &Description::y)
          .Member("w", &Description::w)
          .Member("h", &Description::h)
          .Member("r", &Description::r)
          .Member("g", &Description::g)
          .Member("b", &Description::b)
          .Member("a", &Description::a)
          .Member("separateAlpha", &Description::separateAlpha)
          .Register();
  return type;
}

void VideoNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d || !d->path || d->path->empty()) return;
  // The choice between bytes and file needs no record: Create asks for a VideoSource by path alone
  // and tells the two kinds apart with HasPath.
  if (d->loop) collector.Add<VideoBytesResource>(*d->path);
  else collector.Add<VideoFileResource>(*d->path);
}

VideoNode::Rectangle VideoNode::FitRectangle(const Description& d, int width, int height) {
  Rectangle r{d.x, d.y, d.w, d.h};
  // A missing width follows the height: h 2 for a 1920 x 1080 video gives w 3.56, and x moves left
  // by 1.78 so that the given x becomes the centre. The divisions here and below need a non-zero
  // video size, which OnReady checks first.
  if (std::fabs(r.w) < 0.01f) {
    r.w = r.h * static_cast<float>(width) / static_cast<float>(height);
    r.x -= r.w / 2.0f;
  }
  if (std::fabs(r.h) < 0.01f) {
    // Uses the described width, not the one computed above. With w 4 and h 0 a 1920 x 1080 video
    // gets h 2.25 and y drops by 1.125; with both sides 0 the rectangle stays empty.
    r.h = d.w * static_cast<float>(height) / static_cast<float>(width);
    r.y -= r.h / 2.0f;
  }
  return r;
}

void VideoNode::UvRectangle(int width, int height, Runtime::Vector2& uvMin, Runtime::Vector2& uvMax) {
  uvMin = {0.0f, 0.0f};
  uvMax = {1.0f, 1.0f};
  // For 1920 x 1080 the width divides by 16 and the right edge stays at 1, while the height does
  // not and the bottom edge rises to 1.5 / 1080, about 0.0014.
  if (width % 16 != 0) uvMax.x -= 1.5f / static_cast<float>(width);
  if (height % 16 != 0) uvMin.y += 1.5f / static_cast<float>(height);
}

std::shared_ptr<Node> VideoNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                        TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d || !parent) return nullptr;
  // The layer is fetched before the source is checked, so a description whose video is absent has
  // still asked the parent for its layer.
  Runtime::Transform* layer = parent->GetOrAdd(d->layer.value_or(""));
  if (!layer) return nullptr;
  std::shared_ptr<VideoSource> source = d->path ? context.Get<VideoSource>(*d->path) : nullptr;
  if (!source) return nullptr;

  auto state = std::make_shared<VideoNodeInstance::State>();
  state->description = *d;
  state->object = Runtime::Object::Create(d->id.value_or(""), &layer->GetObject());
  state->object->SetLayer(layer->GetObject().Layer());

  // Looked up on the first Create and kept for later nodes; a shader assigned beforehand is left
  // in place.
  if (!_shader) _shader = Runtime::Shader::Find("Video/Frame");
  state->material = Runtime::Material::Create(_shader);
  auto& m = *state->material;
  m.SetInt("_SrcBlend", 5);
  m.SetInt("_DstBlend", 10);
  m.SetInt("_BlendOp", 0);
  if (d->separateAlpha == SeparateAlpha::AlphaOnRight) {
    m.EnableKeyword("SEPARATE_ALPHA");
    m.SetVector("_AlphaOffset", {0.5f, 1.0f, 0.5f, 0.0f});
  } else if (d->separateAlpha == SeparateAlpha::AlphaOnBottom) {
    m.EnableKeyword("SEPARATE_ALPHA");
    m.SetVector("_AlphaOffset", {1.0f, 0.5f, 0.0f, 0.5f});
  }

  // The handler may run inside a load (a refusal) or inside Close (the node being destroyed): it
  // holds the state weakly and finds no texture in the second case.
  std::weak_ptr<VideoNodeInstance::State> weak = state;
  auto onReady = [weak] {
    if (auto s = weak.lock()) VideoNodeInstance::OnReady(*s);
  };
  // Description, object and material are all set by this point, because onReady may run before
  // this call returns and reads each of them.
  const bool loaded = source->HasPath() ? state->player.LoadPath(source->path, d->loop, onReady)
                                        : state->player.LoadBytes(std::span<const uint8_t>(source->bytes), d->loop,
                                                                  onReady);
  if (!loaded) return nullptr;  // the object stays under the layer, without a renderer
  state->player.Start();
  return MakeNode<VideoNodeInstance>(parent, d->id, std::move(state));
}

void VideoNode::InstallCommandHook() {
#ifdef SCENARA_HAVE_MEDIA_COMMAND_HOOKS
  // The request carries no colour and no alpha packing, so those keep the Description defaults:
  // opaque white and Interleaved. The id comes from the path, "a.mp4" becoming "video:a.mp4", so
  // two requests for one path describe nodes with the same id.
  SceneCommands::MediaCommandHooks::Current().makeVideoDescription =
      [](const SceneCommands::VideoDescriptionRequest& request) -> std::shared_ptr<NodeDescription> {
    auto d = std::make_shared<Description>();
    d->id = "video:" + request.path;
    d->path = request.path;
    d->layer = request.layer;
    d->loop = request.loop;
    d->x = request.x;
    d->y = request.y;
    d->w = request.w;
    d->h = request.h;
    return d;
  };
#endif
}

}  // namespace Scene2DNodes

VideoNodeInstance::~VideoNodeInstance() = default;

void VideoNodeInstance::OnReady(State& s) {
  const auto& texture = s.player.Texture();
  const int width = s.player.GetWidth(), height = s.player.GetHeight();
  // A zero size would divide by zero in FitRectangle. The object is gone once Destroy has begun,
  // so a handler that runs inside Close leaves here.
  if (!texture || width == 0 || height == 0 || !s.object) return;
  const auto rect = Scene2DNodes::VideoNode::FitRectangle(s.description, width, height);
  s.material->SetMainTexture(texture);
  Runtime::Vector2 uvMin, uvMax;
  Scene2DNodes::VideoNode::UvRectangle(width, height, uvMin, uvMax);
  // An existing renderer is reused, so a repeated ready call replaces the mesh instead of adding a
  // second renderer.
  auto renderer = s.object->GetComponent<Runtime::MeshRenderer>();
  if (!renderer) renderer = s.object->AddComponent<Runtime::MeshRenderer>();
  // Pivot (0, 0) puts the quad's lower left corner on the object's origin, which is why rect.x and
  // rect.y can serve directly as the local position below.
  renderer->SetMesh(QuadMeshBuilder::BuildQuad(rect.w, rect.h, {0.0f, 0.0f}, uvMin, uvMax));
  const auto& d = s.description;
  s.material->SetMainColor({d.r, d.g, d.b, d.a});
  renderer->SetMaterial(s.material);
  s.object->GetTransform().SetLocalPosition({rect.x, rect.y, 0.0f});
}

void VideoNodeInstance::SetDepth(float z) {
  // A depth given before the player has loaded is dropped, not stored for later.
  if (!state_ || !state_->object || !state_->player.IsLoaded()) return;
  auto& t = state_->object->GetTransform();
  auto p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

void VideoNodeInstance::SetVisible(bool visible) {
  if (!state_) return;
  if (state_->object) state_->object->SetActive(visible);
  if (visible) state_->player.Start();
  else state_->player.Pause();
}

// Bounds are filled in for a hidden object too, but the result is then false; callers have to look
// at the result, not only at the box.
bool VideoNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  bounds = {};
  if (!state_ || !state_->object) return false;
  auto renderer = state_->object->GetComponent<Runtime::MeshRenderer>();
  if (!renderer || !renderer->GetMesh()) return false;
  bounds = renderer->WorldBounds();
  return state_->object->ActiveInHierarchy();
}

bool VideoNodeInstance::HitTest(const Runtime::Vector2& point) {
  Runtime::Bounds b;
  if (!GetBounds(b)) return false;
  const auto mn = b.Min(), mx = b.Max();
  // The test uses the world axis-aligned box with all four edges included, and ignores z and the
  // video's alpha.
  return point.x >= mn.x && point.x <= mx.x && point.y >= mn.y && point.y <= mx.y;
}

void VideoNodeInstance::Destroy() {
  if (!state_) return;
  // The object goes before the player closes, so a ready handler called from Close finds none and
  // stops. State itself stays, and a second Destroy merely closes the player again.
  if (state_->object) {
    state_->object->Destroy();
    state_->object.reset();
  }
  state_->player.Close();
}

}  // namespace Scenara::Player
