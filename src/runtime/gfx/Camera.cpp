/*
 * Keeps cameras listed per world, converts points between world, viewport and screen, and turns a
 * world's object tree into sorted draws. Enabling adds a camera to the list in its world's
 * WorldDrawState and disabling takes it out. The conversions and ProjectionMatrix share
 * orthographicSize_ and Aspect, so picking agrees with the picture. Render binds the target,
 * clears it, lets BuildDrawList fill scratch_.sorted, sets the view projection and hands the list
 * to the batcher.
 */
#include "runtime/gfx/Camera.h"

#include <algorithm>

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/Scene.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/gfx/detail/WorldDrawState.h"

namespace Scenara::Runtime {
namespace {

// The device's size wins. Without one the input's size is used, and a missing world or a size that
// is not positive gives 1080 x 1920, so layout code still gets a plausible shape.
void ScreenSize(int& w, int& h) {
  if (auto* device = GraphicsDevice::Current()) {
    w = device->ScreenWidth();
    h = device->ScreenHeight();
    return;
  }
  w = World::Current() ? Input::ScreenWidth() : 0;
  h = World::Current() ? Input::ScreenHeight() : 0;
  if (w <= 0 || h <= 0) w = 1080, h = 1920;
}

}  // namespace

// Enabling twice in one world lists the camera once. If it was listed in another world it leaves
// that list first, so it is never in two.
void Camera::OnEnable() {
  World* world = GetWorld();
  if (!world || listedIn_ == world) return;
  if (listedIn_) WorldDrawState::Remove(listedIn_->Extension<WorldDrawState>().cameras, this);
  WorldDrawState::Add(world->Extension<WorldDrawState>().cameras, this);
  listedIn_ = world;
}

// Uses listedIn_ rather than GetWorld(), so the camera leaves the list it was really put in.
void Camera::OnDisable() {
  if (!listedIn_) return;
  WorldDrawState::Remove(listedIn_->Extension<WorldDrawState>().cameras, this);
  listedIn_ = nullptr;
}

const std::vector<Camera*>& Camera::AllCameras(World& world) { return world.Extension<WorldDrawState>().cameras; }

Camera* Camera::Main(World& world) {
  const auto& cameras = AllCameras(world);
  for (Camera* c : cameras)
    if (c->main_) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

int Camera::PixelWidth() const {
  int w = 0, h = 0;
  if (target_) w = target_->Width();
  else ScreenSize(w, h);
  // At least one pixel, which keeps Aspect and ScreenToWorldPoint from dividing by zero when the
  // target or the viewport rect is empty.
  return std::max(1, static_cast<int>(std::lround(w * rect_.width)));
}

int Camera::PixelHeight() const {
  int w = 0, h = 0;
  if (target_) h = target_->Height();
  else ScreenSize(w, h);
  return std::max(1, static_cast<int>(std::lround(h * rect_.height)));
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform* t = GetTransform();
  if (!t) return {};
  Matrix4x4 cameraToWorld = Matrix4x4::Translate(t->Position()) * Matrix4x4::Rotate({0, 0, t->RotationZ()});
  return cameraToWorld.Inverse();
}

// Size 5 on a 1080 x 1920 target has aspect 0.5625, so it spans -2.8125..2.8125 by -5..5. The view
// matrix does not flip z: what lies in front has positive camera z, and the clip distances are
// negated to match.
Matrix4x4 Camera::ProjectionMatrix() const {
  float hh = orthographicSize_, hw = orthographicSize_ * Aspect();
  return Matrix4x4::Ortho(-hw, hw, -hh, hh, -near_, -far_);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  float hh = orthographicSize_, hw = orthographicSize_ * Aspect();
  Vector3 local{(viewport.x * 2.0f - 1.0f) * hw, (viewport.y * 2.0f - 1.0f) * hh, viewport.z};
  return WorldToCameraMatrix().Inverse().MultiplyPoint3x4(local);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  float hh = orthographicSize_, hw = orthographicSize_ * Aspect();
  Vector3 local = WorldToCameraMatrix().MultiplyPoint3x4(world);
  return {(local.x / hw + 1.0f) * 0.5f, (local.y / hh + 1.0f) * 0.5f, local.z};
}

// Takes the viewport's corner off first. With rect x 0.5 and width 0.5 on a 1080 wide target the
// corner is 540, so pixel 810 gives (810 - 540) / 540 = 0.5, the middle of the view.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  int sw = 0, sh = 0;
  if (target_) sw = target_->Width(), sh = target_->Height();
  else ScreenSize(sw, sh);
  float x0 = rect_.x * sw, y0 = rect_.y * sh;
  return ViewportToWorldPoint({(screen.x - x0) / PixelWidth(), (screen.y - y0) / PixelHeight(), screen.z});
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  int sw = 0, sh = 0;
  if (target_) sw = target_->Width(), sh = target_->Height();
  else ScreenSize(sw, sh);
  Vector3 v = WorldToViewportPoint(world);
  return {rect_.x * sw + v.x * PixelWidth(), rect_.y * sh + v.y * PixelHeight(), v.z};
}

Rect Camera::WorldViewRect() const {
  const Transform* t = GetTransform();
  Vector3 p = t ? t->Position() : Vector3{};
  float hh = orthographicSize_, hw = orthographicSize_ * Aspect();
  return {p.x - hw, p.y - hh, 2 * hw, 2 * hh};
}

// Fills out in three steps: collect from the tree, append the queued meshes, then sort by key.
// Collecting goes through scratch_.collected, so out must be a different vector; Render passes
// scratch_.sorted. The items point to meshes and materials they do not own, so the list is for
// immediate use.
void Camera::BuildDrawList(std::vector<DrawItem>& out) {
  out.clear();
  World* world = GetWorld();
  if (!world) return;
  // Layers outside 0..31 are never drawn, even with kEverything, because shifting a 32-bit mask by
  // them would be undefined.
  auto sees = [&](int layer) { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask_) >> layer) & 1u); };
  const Rect view = WorldViewRect();
  // A rotated camera sees a larger box: widen by the diagonal.
  const float margin = std::max(view.width, view.height) * 0.5f;
  // A 10 x 20 view gets margin 10 and becomes 30 x 40. Its half sizes, 15 and 20, cover the half
  // diagonal of about 11.2, so no rotation culls something visible.
  const Rect wide{view.x - margin, view.y - margin, view.width + 2 * margin, view.height + 2 * margin};
  std::vector<DrawItem>& items = scratch_.collected;
  items.clear();
  if (!Renderer::Active(*world).empty()) {
    // Depth first in sibling order without recursion (trees from content can be deep).
    auto& stack = scratch_.stack;
    world->Scenes().ForEachLoaded([&](const Scene& scene) {
      // By index: a renderer may make an object while it collects (the UI's overlay camera, on its
      // first use), which grows this list under the walk.
      const auto& roots = scene.RootObjects();
      for (size_t r = 0; r < roots.size(); ++r) {
        stack.assign(1, {roots[r].get(), 0});
        while (!stack.empty()) {
          auto& [object, next] = stack.back();
          // Zero means the first visit, since descending into a child raises next. The object's
          // own draws are thus collected once and before its children's.
          if (next == 0) {
            // Dropping the entry here skips the whole subtree. An unseen layer below skips only
            // the object itself, and its children are still visited.
            if (!object->ActiveInHierarchy()) {
              stack.pop_back();
              continue;
            }
            if (sees(object->Layer())) {
              bool haveMatrix = false;
              Matrix4x4 localToWorld;
              for (const auto& c : object->Components()) {
                auto* r = dynamic_cast<Renderer*>(c.get());
                if (!r || !r->IsActiveAndEnabled()) continue;
                // Computed at the first enabled renderer and shared by the object's others, so
                // objects without one cost no matrix.
                if (!haveMatrix) localToWorld = object->GetTransform().LocalToWorldMatrix(), haveMatrix = true;
                const Bounds b = TransformBounds(r->LocalBounds(), localToWorld);
                const Vector3 mn = b.Min(), mx = b.Max();
                if (mx.x < wide.XMin() || mn.x > wide.XMax() || mx.y < wide.YMin() || mn.y > wide.YMax()) continue;
                r->CollectDraws(items, localToWorld);
              }
            }
          }
          if (next < object->Children().size()) {
            const Object* child = object->Children()[next++].get();
            stack.emplace_back(child, 0);  // may move the stack: `object` and `next` are not used after
          } else {
            stack.pop_back();
          }
        }
      }
    });
  }
  // Items before this index passed the layer test through their object. Only the queued ones after
  // it are tested by their own layer, and erasing keeps their order.
  const size_t fromTree = items.size();
  Graphics::CollectQueued(this, items);
  items.erase(std::remove_if(items.begin() + static_cast<long>(fromTree), items.end(),
                             [&](const DrawItem& d) { return !sees(d.layer); }),
              items.end());
  const Matrix4x4 worldToCamera = WorldToCameraMatrix();
  // Sorts small pairs of key and index instead of whole items, which are then copied once, in
  // final order.
  auto& keys = scratch_.keys;
  keys.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // Depth is taken at the origin of the item's matrix, not at its nearest vertex, and must be
    // set before the key is made from it.
    items[i].depth = worldToCamera.MultiplyPoint3x4(items[i].matrix.GetPosition()).z;
    keys[i] = {DrawSortKey(items[i]), static_cast<uint32_t>(i)};
  }
  // The index breaks ties, which makes the sort stable.
  std::sort(keys.begin(), keys.end());
  out.reserve(items.size());
  for (const auto& k : keys) out.push_back(items[k.second]);
}

bool Camera::Render() {
  auto* device = GraphicsDevice::Current();
  if (!device || !GetObject()) return false;
  if (target_ && target_->IsDestroyed()) return false;
  Render(*device);
  return true;
}

// The target is bound first because the viewport is scaled by the size the backend reports for it.
// Returns 0 without touching the backend when the camera has no object or its target is destroyed.
size_t Camera::Render(RenderBackend& backend) {
  if (!GetObject() || (target_ && target_->IsDestroyed())) return 0;
  backend.SetRenderTarget(target_.get());
  const int tw = backend.TargetWidth(), th = backend.TargetHeight();
  Rect pixels{rect_.x * tw, rect_.y * th, rect_.width * tw, rect_.height * th};
  backend.SetViewport(pixels);
  if (clearFlags_ != CameraClearFlags::Nothing)
    backend.Clear(background_, clearFlags_ == CameraClearFlags::SolidColor, true);
  BuildDrawList(scratch_.sorted);
  backend.SetViewProjection(ProjectionMatrix() * WorldToCameraMatrix());
  const size_t calls = batcher_.Submit(scratch_.sorted, backend);
  // Back to the screen, so that later drawing does not land in this camera's texture.
  backend.SetRenderTarget(nullptr);
  return calls;
}

}  // namespace Scenara::Runtime
