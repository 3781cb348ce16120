#pragma once
// An orthographic camera on a scene object: it looks along +z from its object's position (so
// smaller z is nearer), sees orthographicSize world units above and below its centre, and draws
// the renderers of its own world and the immediate meshes whose render layer is in its culling
// mask. Its draw list is made by walking the world's object tree depth first in sibling order
// (active objects, enabled renderers, culled by layer and by bounds against the view), then
// sorted stably by DrawSortKey (sorting layer, order in layer, render queue, depth), so equal
// keys draw in tree order; immediate meshes follow the tree. Enabled cameras render every frame by
// depth (those with a target texture first); Render() draws once on demand, enabled or not.
// Screen points are pixels with the origin at the bottom left. Main thread only.
#include <memory>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Matrix4x4.h"
#include "runtime/core/Vector3.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/RenderBackend.h"
#include "runtime/gfx/DrawBatcher.h"
#include "runtime/gfx/Rect.h"
#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Runtime {

class Object;
class World;

enum class CameraClearFlags : uint8_t { SolidColor, Depth, Nothing };

class Camera : public ClonableComponent<Camera> {
 public:
  static constexpr int kEverything = -1;

  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Bit n set: render layer n is drawn.
  int CullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearPlane, float farPlane) { near_ = nearPlane, far_ = farPlane; }
  // Normalised viewport inside the target (0, 0, 1, 1 by default).
  const Rect& ViewportRect() const { return rect_; }
  void SetViewportRect(const Rect& rect) { rect_ = rect; }

  // Render into a texture instead of the screen (none: the screen).
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

  // The main camera flag; Main(world) is that world's first enabled camera with it (or its first
  // enabled one); none when the world has no enabled camera.
  bool IsMain() const { return main_; }
  void SetIsMain(bool main) { main_ = main; }
  static Camera* Main(World& world);
  // Enabled cameras on active objects of that world, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras(World& world);

  // Size of what the camera draws into, in pixels (the target texture or the screen, times the
  // viewport rect). Without a device the screen is the input's screen size.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;
  // Screen pixel (z = distance from the camera) to world, and back.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // The world rectangle the camera sees (ignoring rotation).
  Rect WorldViewRect() const;

  // Draws once now into the target (or the screen). Needs a live graphics device; false otherwise.
  bool Render();
  // The same through another backend (a RecordingDevice in tests); returns the draw calls made.
  size_t Render(RenderBackend& backend);
  // What Render draws, in drawing order: the sorted draw list of this frame.
  void BuildDrawList(std::vector<DrawItem>& out);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5.0f;
  float depth_ = 0.0f;
  int cullingMask_ = kEverything;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color background_{0.19f, 0.3f, 0.47f, 1.0f};
  float near_ = 0.3f, far_ = 1000.0f;
  Rect rect_{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> target_;
  bool main_ = false;
  World* listedIn_ = nullptr;  // the world whose camera list holds this camera
  // Scratch of one render, kept to spare allocations (copies start empty).
  struct Scratch {
    Scratch() = default;
    Scratch(const Scratch&) {}
    Scratch& operator=(const Scratch&) { return *this; }
    std::vector<DrawItem> collected, sorted;
    std::vector<std::pair<uint64_t, uint32_t>> keys;
    std::vector<std::pair<const Object*, size_t>> stack;
  };
  Scratch scratch_;
  DrawBatcher batcher_;
};

}  // namespace Scenara::Runtime
