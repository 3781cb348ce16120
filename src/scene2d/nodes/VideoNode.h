#pragma once
// The video node: a video file played on a textured rectangle in a scene layer, looping or once,
// optionally with its alpha picture packed beside or below the colour picture in the same frame.
//
// The node plays through the NativeVideoPlayer front end. Until the player reports ready the
// node's object has no mesh; the ready handler then sizes the rectangle from the video (a side
// below 0.01 follows the other side and the video's aspect, centred on its axis), puts the video
// texture on the material and adds the quad. Looping videos are held in memory (bytes); other
// videos play from a local file when the resource provider has one. Hiding pauses, showing
// resumes. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/TypedResource.h"
#include "media/video/NativeVideoPlayer.h"
#include "player/data/SceneDescriptions.h"
#include "player/serialization/TypeKind.h"
#include "runtime/core/Object.h"
#include "runtime/core/Vector2.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Mesh.h"
#include "runtime/gfx/Shader.h"
#include "scene2d/Node.h"

namespace Scenara::Player {

// What a video resource delivers: the file's bytes, or the path of a local file.
struct VideoSource {
  std::vector<uint8_t> bytes;
  std::string path;
  bool HasPath() const { return !path.empty(); }
};

// The whole file as bytes (none when the provider has no data for the path).
class VideoBytesResource : public TypedResource<VideoSource> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override {}
};

// A local file path when the provider has one, else the bytes.
class VideoFileResource : public VideoBytesResource {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
};

class QuadMeshBuilder {
 public:
  // Vertices (-px w, -py h), ((1-px) w, -py h), (-px w, (1-py) h), ((1-px) w, (1-py) h) at z 0 with
  // UVs (umin, vmin), (umax, vmin), (umin, vmax), (umax, vmax); triangles (0, 2, 1), (2, 3, 1).
  static std::shared_ptr<Runtime::Mesh> BuildQuad(float width, float height, Runtime::Vector2 pivot,
                                                  Runtime::Vector2 uvMin, Runtime::Vector2 uvMax);
};

namespace Scene2DNodes {

class VideoNode : public INodeFactory {
 public:
  enum class SeparateAlpha : int32_t { Interleaved = 0, AlphaOnRight = 1, AlphaOnBottom = 2 };

  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    std::optional<std::string> path;
    std::optional<std::string> layer;
    bool loop = false;
    float x = 0, y = 0, w = 0, h = 0;
    float r = 1, g = 1, b = 1, a = 1;
    SeparateAlpha separateAlpha = SeparateAlpha::Interleaved;
  };

  // The shader of video materials; "Video/Frame" when none is set.
  std::shared_ptr<Runtime::Shader> _shader;

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription&, const NodeVariables&) override {
    return std::nullopt;
  }
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

  // The rectangle (x, y, w, h) for a video of width x height, from the description's values.
  struct Rectangle {
    float x, y, w, h;
  };
  static Rectangle FitRectangle(const Description& d, int width, int height);
  // The UV rectangle: (0, 0)..(1, 1), the right edge pulled in by 1.5 texels when the width is
  // not a multiple of 16, the bottom edge raised likewise for the height.
  static void UvRectangle(int width, int height, Runtime::Vector2& uvMin, Runtime::Vector2& uvMax);

  // Lets the scene's Video command describe its video as a node of this kind (when this build has
  // the scene commands' media hooks).
  static void InstallCommandHook();
};

}  // namespace Scene2DNodes

template <>
struct EnumTraits<Scene2DNodes::VideoNode::SeparateAlpha> {
  static const EnumInfo& Info();
};

class VideoNodeInstance : public Node {
 public:
  // What the node and its player's ready handler share (the handler holds it weakly).
  struct State {
    Scene2DNodes::VideoNode::Description description;
    Runtime::ObjectPtr object;
    std::shared_ptr<Runtime::Material> material;
    NativeVideoPlayer player;
  };

  VideoNodeInstance(const std::optional<std::string>& id, std::shared_ptr<State> state)
      : Node(id), state_(std::move(state)) {}
  ~VideoNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  void Destroy() override;

  Runtime::Object* SceneObject() const { return state_ ? state_->object.get() : nullptr; }
  NativeVideoPlayer* Player() const { return state_ ? &state_->player : nullptr; }
  const std::shared_ptr<Runtime::Material>& Material() const { return state_->material; }

  // The ready handler's work: the quad, the texture and the placement, once the player has a
  // texture of non-zero size.
  static void OnReady(State& state);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace Scenara::Player
