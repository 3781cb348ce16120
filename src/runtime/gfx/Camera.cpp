#include "runtime/gfx/Camera.h"

#include <algorithm>

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/Renderer.h"

namespace Scenara::Runtime {
namespace {
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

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

void Camera::OnEnable() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

Camera* Camera::Main() {
  for (Camera* c : Registry())
    if (c->main_) return c;
  return Registry().empty() ? nullptr : Registry().front();
}

int Camera::PixelWidth() const {
  int w = 0, h = 0;
  if (target_) w = target_->Width();
  else ScreenSize(w, h);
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

bool Camera::Render() {
  auto* device = GraphicsDevice::Current();
  if (!device || !GetObject()) return false;
  if (target_ && target_->IsDestroyed()) return false;
  device->SetRenderTarget(target_.get());
  const int tw = device->TargetWidth(), th = device->TargetHeight();
  Rect pixels{rect_.x * tw, rect_.y * th, rect_.width * tw, rect_.height * th};
  device->SetViewport(pixels);
  if (clearFlags_ != CameraClearFlags::Nothing)
    device->Clear(background_, clearFlags_ == CameraClearFlags::SolidColor, true);

  auto sees = [&](int layer) { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask_) >> layer) & 1u); };
  std::vector<DrawItem> items;
  const Rect view = WorldViewRect();
  // A rotated camera sees a larger box: widen by the diagonal.
  const float margin = std::max(view.width, view.height) * 0.5f;
  const Rect wide{view.x - margin, view.y - margin, view.width + 2 * margin, view.height + 2 * margin};
  const auto renderers = Renderer::Active();  // a copy: drawing never changes it, but stay safe
  for (Renderer* r : renderers) {
    Object* o = r->GetObject();
    if (!o || o->GetWorld() != GetObject()->GetWorld() || !sees(o->Layer())) continue;
    Bounds b = r->WorldBounds();
    Rect br = Rect::MinMax(b.Min().x, b.Min().y, b.Max().x, b.Max().y);
    if (!(br.XMax() >= wide.XMin() && br.XMin() <= wide.XMax() && br.YMax() >= wide.YMin() && br.YMin() <= wide.YMax()))
      continue;
    r->CollectDraws(items);
  }
  size_t fromRenderers = items.size();
  Graphics::CollectQueued(this, items);
  items.erase(std::remove_if(items.begin() + static_cast<long>(fromRenderers), items.end(),
                             [&](const DrawItem& d) { return !sees(d.layer); }),
              items.end());
  const Matrix4x4 view2 = WorldToCameraMatrix();
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].sequence = i;
    items[i].depth = view2.MultiplyPoint3x4(items[i].matrix.GetPosition()).z;
  }
  std::stable_sort(items.begin(), items.end(), DrawsBefore);
  device->SetViewProjection(ProjectionMatrix() * view2);
  for (const auto& item : items)
    if (item.mesh && item.material) device->Draw(*item.mesh, item.subMesh, item.matrix, *item.material, item.block);
  device->SetRenderTarget(nullptr);
  return true;
}

}  // namespace Scenara::Runtime
