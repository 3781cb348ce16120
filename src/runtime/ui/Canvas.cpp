/*
 * Turns the tree of UI objects under a canvas into cached draw items and hit records, and rebuilds
 * them only when something changed. Refresh drives the work: it runs pending layouts, lets Place
 * set the root rectangle and scale factor, compares the tree with the cached nodes_, and calls
 * Rebuild when they differ, moved or have dirty content. Rebuild fills items_, itemClip_, clips_,
 * hits_ and maskChain_ together; they refer to each other by index, so they are valid only as one
 * set. CollectDraws, RenderToTarget and Raycast refresh before reading them. Clips and hit tests
 * are kept in canvas space, the root's own local space, and clips become pixels only at draw time.
 */
#include "runtime/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/detail/UiSystem.h"

namespace Scenara::Runtime::UI {


using detail::UiSystem;

namespace {

// The tolerance is relative to the first argument with a floor of 1e-4: around 1000 a difference
// of 0.1 still counts as equal, while below 1 the limit stays 1e-4. A NaN compares as different.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }
bool Near(Vector2 a, Vector2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
bool Near(const Vector3& a, const Vector3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

// Sets only what differs, so that a canvas in place does not look moved.
void PlaceRect(Object& o, RectTransform& rt, Vector2 size, const Vector3& position, const Vector3& scale, float rotationZ) {
  // Anchors and pivot sit in the middle because Place passes the centre of the rectangle as the
  // position.
  if (rt.AnchorMin() != Vector2{0.5f, 0.5f} || rt.AnchorMax() != Vector2{0.5f, 0.5f})
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (rt.Pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
  if (!Near(rt.SizeDelta(), size)) rt.SetSizeDelta(size);
  if (!Near(rt.LocalScale(), scale)) rt.SetLocalScale(scale);
  if (!Near(rt.LocalRotationZ(), rotationZ)) rt.SetLocalRotationZ(rotationZ);
  // Under a parent the world position is set instead, so that the parent's own offset does not
  // shift the canvas. Size, scale and rotation are local in both cases.
  if (o.ParentRaw() == nullptr) {
    if (!Near(rt.LocalPosition(), position)) rt.SetLocalPosition(position);
  } else if (!Near(rt.Position(), position)) {
    rt.SetPosition(position);
  }
}

}  // namespace

Canvas::Canvas() { sortingLayer_ = 0; }

// Only settings are copied. The cached nodes, items and hits point into the source's object tree,
// so a clone has to build its own.
Canvas::Canvas(const Canvas& other)
    : ClonableComponent(other),
      mode_(other.mode_),
      camera_(other.camera_),
      planeDistance_(other.planeDistance_),
      target_(other.target_),
      clear_(other.clear_) {}

Canvas::~Canvas() = default;

void Canvas::Awake() {
  if (GetObject()) GetObject()->UseRectTransform();
}

// Only canvases above this one count, and only enabled ones. A nested canvas neither refreshes nor
// draws by itself: the outer canvas walks straight through it and takes over its graphics.
bool Canvas::IsNested() const {
  const Object* o = GetObject();
  for (const Object* p = o ? o->ParentRaw() : nullptr; p; p = p->ParentRaw())
    if (auto c = p->GetComponent<Canvas>(); c && c->IsEnabled()) return true;
  return false;
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  World* world = GetWorld();
  if (!world) return;
  auto& ui = UiSystem::Of(*world);
  // The search keeps a canvas from being listed twice, which would make it refresh twice in
  // ForceUpdateCanvases.
  if (std::find(ui.canvases.begin(), ui.canvases.end(), this) == ui.canvases.end()) ui.canvases.push_back(this);
  listedIn_ = world;
  structureDirty_ = true;
  if (mode_ == CanvasRenderMode::Overlay && GetObject()) GetObject()->SetLayer(kUiLayer);
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  // Removal uses the world remembered by OnEnable, so it reaches the list the pointer was added to
  // even if GetWorld() has changed. The list holds raw pointers, so an entry left behind would
  // dangle once the canvas is destroyed.
  if (listedIn_) {
    if (auto* ui = UiSystem::Find(*listedIn_))
      ui->canvases.erase(std::remove(ui->canvases.begin(), ui->canvases.end(), this), ui->canvases.end());
  }
  listedIn_ = nullptr;
}

const std::vector<Canvas*>& Canvas::AllCanvases(World& world) { return UiSystem::Of(world).canvases; }

void Canvas::SetRenderMode(CanvasRenderMode mode) {
  mode_ = mode;
  if (mode_ == CanvasRenderMode::Overlay && GetObject()) GetObject()->SetLayer(kUiLayer);
  MarkStructureDirty();
}

Camera* Canvas::GetCamera() const { return camera_.Lock().get(); }

void Canvas::SetCamera(const std::shared_ptr<Camera>& camera) {
  camera_ = Handle<Camera>(camera);
  MarkStructureDirty();
}

void Canvas::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
  target_ = std::move(texture);
  MarkStructureDirty();
}

// The camera that links canvas space and screen pixels. RenderTexture mode has none, so
// ScreenToCanvas and CanvasToPixels fail there; World mode falls back to the main camera, Camera
// mode does not.
Camera* Canvas::MappingCamera() const {
  World* world = GetWorld();
  switch (mode_) {
    case CanvasRenderMode::Overlay: return world ? UiSystem::Of(*world).OverlayCamera() : nullptr;
    case CanvasRenderMode::Camera: return GetCamera();
    case CanvasRenderMode::World:
      if (Camera* c = GetCamera()) return c;
      return world ? Camera::Main(*world) : nullptr;
    case CanvasRenderMode::RenderTexture: return nullptr;
  }
  return nullptr;
}

// Sizes the root so that canvas units times the scale factor give pixels. With a 1920x1080 screen
// and a 1280x720 reference the factor is 1.5, so the rectangle is 1280x720 units at scale 1.5.
// When the needed camera is missing it returns early and the previous size and factor stay.
void Canvas::Place() {
  Object* o = GetObject();
  if (!o) return;
  RectTransform& rt = o->UseRectTransform();
  const auto scaler = o->GetComponent<CanvasScaler>();
  auto factor = [&](Vector2 pixels) {
    return scaler && scaler->IsEnabled() ? scaler->ComputeScaleFactor(pixels) : 1.0f;
  };
  float s = 1.0f;
  switch (mode_) {
    case CanvasRenderMode::Overlay: {
      Camera* cam = MappingCamera();
      if (!cam) return;
      pixelSize_ = {static_cast<float>(cam->PixelWidth()), static_cast<float>(cam->PixelHeight())};
      s = factor(pixelSize_);
      // In overlay mode one world unit is one pixel, and the lower corner of the canvas lies at
      // the overlay origin, so the centre is half the screen away from it.
      const Vector3 centre{detail::kOverlayOriginX + pixelSize_.x * 0.5f, detail::kOverlayOriginY + pixelSize_.y * 0.5f, 0};
      PlaceRect(*o, rt, pixelSize_ / s, centre, {s, s, 1}, 0);
      // The overlay camera frames exactly the screen.
      Transform* ct = cam->GetTransform();
      const Vector3 cp{centre.x, centre.y, -planeDistance_};
      if (ct && !Near(ct->LocalPosition(), cp)) ct->SetLocalPosition(cp);
      // The orthographic size is half the visible height: 540 for a screen of 1080 pixels, which
      // keeps one unit per pixel.
      if (!Near(cam->OrthographicSize(), pixelSize_.y * 0.5f)) cam->SetOrthographicSize(pixelSize_.y * 0.5f);
      break;
    }
    case CanvasRenderMode::Camera: {
      Camera* cam = GetCamera();
      if (!cam || !cam->GetTransform()) return;
      pixelSize_ = {static_cast<float>(cam->PixelWidth()), static_cast<float>(cam->PixelHeight())};
      s = factor(pixelSize_);
      // An orthographic size of 5 on 1000 pixels gives 0.01 units per pixel. With a factor of 2
      // the canvas is 500 units high at scale 0.02, or 10 world units, exactly the camera's view.
      // The lower bound of 1 prevents a division by zero.
      const float unitsPerPixel = 2.0f * cam->OrthographicSize() / std::max(1.0f, pixelSize_.y);
      const Vector3 at = cam->GetTransform()->Position() + Vector3{0, 0, planeDistance_};
      const float k = unitsPerPixel * s;
      PlaceRect(*o, rt, pixelSize_ / s, at, {k, k, 1}, cam->GetTransform()->RotationZ());
      break;
    }
    case CanvasRenderMode::RenderTexture: {
      // Without a target a 1x1 size keeps the later divisions valid.
      pixelSize_ = target_ ? Vector2{static_cast<float>(target_->Width()), static_cast<float>(target_->Height())}
                           : Vector2{1, 1};
      s = factor(pixelSize_);
      // Position and rotation are left alone in this mode, since RenderToTarget frames the
      // rectangle wherever it stands.
      if (!Near(rt.SizeDelta(), pixelSize_ / s) || !Near(rt.LocalScale(), Vector3{s, s, 1})) {
        rt.SetSizeDelta(pixelSize_ / s);
        rt.SetLocalScale({s, s, 1});
      }
      break;
    }
    case CanvasRenderMode::World: {
      // Text is rasterised at the pixels one canvas unit covers through the camera.
      pixelSize_ = rt.Size();
      Affine2D pixels;
      if (CanvasToPixels(pixels, o->GetTransform().LocalToWorldMatrix())) {
        // (a, b) is the canvas x axis in pixels, so its length is the pixels per unit: (3, 4)
        // gives 5. The clamp bounds the raster size of text when the canvas is very near or very
        // far, and without a camera the factor stays 1.
        const float k = std::hypot(pixels.a, pixels.b);
        s = std::isfinite(k) ? std::clamp(k, 0.01f, 16.0f) : 1.0f;
      }
      break;
    }
  }
  // Refresh calls Place before it checks the structure, so the flag set here causes a rebuild in
  // the same pass.
  if (s != scaleFactor_) {
    scaleFactor_ = s;
    structureDirty_ = true;
    // Text is rasterised at the canvas scale.
    for (auto& h : hits_) h.graphic->SetVerticesDirty();
  }
}

// Lists the active objects depth first, parents before children and siblings in order, which is
// also the drawing order. An inactive object hides its whole subtree. An explicit stack, kept as a
// member to reuse its memory, replaces recursion.
void Canvas::Walk(std::vector<Node>& out) {
  out.clear();
  Object* root = GetObject();
  if (!root || !root->ActiveInHierarchy()) return;
  auto& stack = walkStack_;
  stack.clear();
  stack.push_back({root, 0});
  out.push_back({root, root->GetTransform().Version(), static_cast<uint32_t>(root->ChildCount()), 0});
  while (!stack.empty()) {
    WalkStep& top = stack.back();
    const auto& children = top.object->Children();
    if (top.next >= children.size()) {
      stack.pop_back();
      continue;
    }
    Object* child = children[top.next++].get();
    if (!child->ActiveInHierarchy()) continue;
    // The stack holds exactly the ancestors at this point, so its size is the child's depth: with
    // only the root on it, the child gets 1.
    out.push_back({child, child->GetTransform().Version(), static_cast<uint32_t>(child->ChildCount()),
                   static_cast<uint32_t>(stack.size())});
    // The push may reallocate the stack and leave the reference dangling.
    stack.push_back({child, 0});  // `top` is not used after this
  }
}

// Repeats the traversal of Walk against nodes_ without building a list, so both must visit objects
// in the same order. A different object, depth or child count is a mismatch. A changed transform
// version only sets `moved`, and the new version is stored so that one movement is reported once.
// Added, removed or toggled components are not noticed here; they depend on structureDirty_.
bool Canvas::WalkMatches(bool& moved) {
  Object* root = GetObject();
  if (!root || !root->ActiveInHierarchy()) return nodes_.empty();
  auto& stack = walkStack_;
  stack.clear();
  size_t i = 0;
  auto check = [&](Object* o, uint32_t depth) {
    if (i >= nodes_.size()) return false;
    Node& n = nodes_[i++];
    if (n.object != o || n.depth != depth || n.childCount != o->ChildCount()) return false;
    const unsigned v = o->GetTransform().Version();
    if (v != n.version) n.version = v, moved = true;
    return true;
  };
  if (!check(root, 0)) return false;
  stack.push_back({root, 0});
  while (!stack.empty()) {
    WalkStep& top = stack.back();
    const auto& children = top.object->Children();
    if (top.next >= children.size()) {
      stack.pop_back();
      continue;
    }
    Object* child = children[top.next++].get();
    if (!child->ActiveInHierarchy()) continue;
    if (!check(child, static_cast<uint32_t>(stack.size()))) return false;
    stack.push_back({child, 0});
  }
  // Cached nodes left over mean that objects at the end dropped out. Deactivating the last child,
  // for instance, need not change any child count.
  return i == nodes_.size();
}

// Keeps the first active and enabled component of each kind per node. Rebuild uses these raw
// pointers without looking again, so enabling or disabling one of them has to mark the structure
// dirty.
void Canvas::ResolveComponents(std::vector<Node>& nodes) const {
  for (auto& n : nodes) {
    n.graphic = nullptr, n.rectMask = nullptr, n.mask = nullptr, n.group = nullptr;
    for (const auto& c : n.object->Components()) {
      Component* raw = c.get();
      if (!raw->IsActiveAndEnabled()) continue;
      if (!n.graphic)
        if (auto* g = dynamic_cast<Graphic*>(raw)) {
          n.graphic = g;
          // A graphic made before its canvas learns of it here.
          if (g->GetCanvas() != this)
            g->canvas_ = Handle<Canvas>(std::static_pointer_cast<Canvas>(const_cast<Canvas*>(this)->shared_from_this()));
          continue;
        }
      if (!n.rectMask)
        if (auto* m = dynamic_cast<RectMask*>(raw)) { n.rectMask = m; continue; }
      if (!n.mask)
        if (auto* m = dynamic_cast<Mask*>(raw)) { n.mask = m; continue; }
      if (!n.group)
        if (auto* g = dynamic_cast<CanvasGroup*>(raw)) { n.group = g; continue; }
    }
  }
}

void Canvas::Refresh() {
  World* world = GetWorld();
  if (!world || !GetObject() || IsNested()) return;
  auto& ui = UiSystem::Of(*world);
  // Layout runs first so that the movements it causes are seen by the version check below. The
  // inLayout test stops a Refresh made during a layout pass from starting another one.
  if (!ui.dirtyRoots.empty() && !ui.inLayout) LayoutRebuilder::RebuildDirty(*world);
  Place();
  bool moved = false;
  // A dirty structure skips the comparison, and `same` is then false, which forces a new walk. If
  // the tree matches but something moved, Rebuild runs on the existing nodes_ and the component
  // lookup is saved.
  bool same = !structureDirty_ && WalkMatches(moved);
  if (!same) {
    Walk(scratch_);
    ResolveComponents(scratch_);
    nodes_.swap(scratch_);
  }
  if (!contentDirty_ && same && !moved) {
    // Text whose font atlas was rebuilt needs new UVs.
    for (const auto& h : hits_)
      if (h.graphic->IsStale()) {
        contentDirty_ = true;
        break;
      }
    if (!contentDirty_) return;
  }
  // The flags are cleared before Rebuild, so a mark set while it runs survives until the next
  // Refresh.
  structureDirty_ = false;
  contentDirty_ = false;
  Rebuild();
}

// Goes through nodes_ once, with a stack of frames for the ancestors of the current node. Before a
// node of depth d is handled, frames are popped until d remain, which leaves its parent on top:
// going from depth 3 to depth 1 pops three frames and closes any masks they opened.
void Canvas::Rebuild() {
  ++rebuilds_;
  items_.clear();
  itemClip_.clear();
  clips_.clear();
  hits_.clear();
  maskChain_.clear();
  // What a node hands down to its children. `clip` and `maskLink` index clips_ and maskChain_,
  // with -1 for none; `stencil` is the number of masks around the children. `maskGraphic` is set
  // only on the frame that opened a mask, so that it is closed once.
  struct Frame {
    uint32_t depth;
    Affine2D affine;
    int clip;
    int maskLink;
    float alpha;
    bool blocks;
    int stencil;
    Graphic* maskGraphic;
  };
  thread_local std::vector<Frame> stack;
  stack.clear();
  const Frame base{0, {}, -1, -1, 1.0f, true, 0, nullptr};
  const int layer = GetObject()->Layer();

  // Adds an item only when there is something to draw, and pushes to items_ and itemClip_
  // together, because readers pair them by index.
  auto emit = [&](Graphic* g, int clip, StencilOp op, int ref, bool writeColor) {
    const Mesh* mesh = g->mesh_.get();
    const SubMesh* sub = mesh ? mesh->GetSubMesh(0) : nullptr;
    if (!sub || sub->indices.empty()) return;
    const Material* material = g->MaterialForRendering();
    if (!material) return;
    DrawItem d;
    d.mesh = mesh;
    d.material = material;
    d.mainTexture = g->MainTexture();
    d.layer = layer;
    d.sortingLayer = sortingLayer_;
    d.sortingOrder = sortingOrder_;
    d.renderQueue = material->RenderQueue();
    d.stencilOp = op;
    d.stencilRef = static_cast<uint8_t>(std::clamp(ref, 0, 255));
    d.writeColor = writeColor;
    items_.push_back(d);
    itemClip_.push_back(clip);
  };
  auto pop = [&]() {
    const Frame& f = stack.back();
    // Draws the mask shape again, without colour, to take back its increment. Otherwise a later
    // mask on the same pixels would find a stencil value other than the one it expects and fail to
    // increment.
    if (f.maskGraphic) emit(f.maskGraphic, f.clip, StencilOp::DecrementWhereEqual, f.stencil, false);
    stack.pop_back();
  };

  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    while (stack.size() > n.depth) pop();
    const Frame& parent = stack.empty() ? base : stack.back();
    Frame f = parent;
    f.depth = n.depth;
    f.maskGraphic = nullptr;
    // The root gets the identity, which makes its local space the canvas space. Its world
    // placement is applied later through the item's matrix.
    f.affine = i == 0 ? Affine2D{} : parent.affine * Affine2D::FromLocal(n.object->GetTransform());
    if (n.group) {
      // Group alphas multiply, so 0.5 inside 0.5 gives 0.25. Blocking can only be switched off on
      // the way down; an inner group cannot turn it back on.
      f.alpha *= std::clamp(n.group->Alpha(), 0.0f, 1.0f);
      if (!n.group->BlocksRaycasts()) f.blocks = false;
    }
    const RectTransform* rt = n.object->GetRectTransform();
    if (n.graphic) {
      Graphic* g = n.graphic;
      g->Bake(f.affine, f.alpha);
      Affine2D inverse;
      f.affine.TryInverse(inverse);
      // The parent's clip and mask are stored, since a mask on this node limits its children and
      // not itself. The record is made before the visibility test, so a fully transparent graphic
      // can still be hit.
      hits_.push_back({g, inverse, parent.clip, parent.maskLink, !f.blocks});
      if (n.mask) {
        // Increments only where the outer masks already passed. Two nested masks take a pixel from
        // 0 to 1 and then to 2, and the content of the inner one is drawn where the value equals
        // 2.
        emit(g, parent.clip, StencilOp::IncrementWhereEqual, parent.stencil, n.mask->ShowMaskGraphic());
        maskChain_.push_back({g, inverse, parent.maskLink});
        f.maskLink = static_cast<int>(maskChain_.size()) - 1;
        f.stencil = parent.stencil + 1;
        f.maskGraphic = g;
      } else {
        bool visible = f.alpha > 0.0f;
        if (visible && parent.clip >= 0 && rt) {
          const Rect box = f.affine.MapRect({rt->Rect().x, rt->Rect().y, rt->Rect().width, rt->Rect().height});
          const Rect& clip = clips_[static_cast<size_t>(parent.clip)];
          // Boxes that merely touch the clip edge count as outside.
          visible = box.XMax() > clip.x && box.x < clip.XMax() && box.YMax() > clip.y && box.y < clip.YMax();
        }
        if (visible)
          emit(g, parent.clip, parent.stencil > 0 ? StencilOp::Equal : StencilOp::None, parent.stencil, true);
      }
    }
    if (n.rectMask && rt) {
      // The clip is an axis-aligned box, so a rotated mask clips to its bounding box. Intersecting
      // with the outer clip lets one index stand for the whole chain; without overlap the result
      // has zero area.
      Rect box = f.affine.MapRect({rt->Rect().x, rt->Rect().y, rt->Rect().width, rt->Rect().height});
      if (parent.clip >= 0) box = Intersect(box, clips_[static_cast<size_t>(parent.clip)]);
      clips_.push_back(box);
      f.clip = static_cast<int>(clips_.size()) - 1;
    }
    stack.push_back(f);
  }
  while (!stack.empty()) pop();
}

// Builds the map from the pixel positions of the origin and the two unit points; their differences
// are its columns. If the origin lands on (960, 540) and (1, 0) on (962, 540), then a is 2 and b
// is 0.
bool Canvas::CanvasToPixels(Affine2D& out, const Matrix4x4& localToWorld) const {
  Camera* cam = MappingCamera();
  if (!cam) return false;
  const Vector3 o = cam->WorldToScreenPoint(localToWorld.MultiplyPoint3x4({0, 0, 0}));
  const Vector3 x = cam->WorldToScreenPoint(localToWorld.MultiplyPoint3x4({1, 0, 0}));
  const Vector3 y = cam->WorldToScreenPoint(localToWorld.MultiplyPoint3x4({0, 1, 0}));
  out = {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
  return true;
}

Bounds Canvas::LocalBounds() const {
  const RectTransform* rt = GetObject() ? GetObject()->GetRectTransform() : nullptr;
  if (!rt) return {};
  const LayoutRect& r = rt->Rect();
  // The z range of -1 to 1 gives the flat rectangle some depth.
  return Bounds::MinMax({r.x, r.y, -1}, {r.x + r.width, r.y + r.height, 1});
}

void Canvas::CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) {
  if (mode_ == CanvasRenderMode::RenderTexture || IsNested()) return;
  Refresh();
  if (items_.empty()) return;
  Affine2D pixels;
  bool mapped = false, tried = false;
  const int layer = GetObject()->Layer();
  for (size_t i = 0; i < items_.size(); ++i) {
    DrawItem d = items_[i];
    d.matrix = localToWorld;
    // Layer and sorting are read afresh, so changing them takes effect without a rebuild.
    d.layer = layer;
    d.sortingLayer = sortingLayer_;
    d.sortingOrder = sortingOrder_;
    if (itemClip_[i] >= 0) {
      // The pixel map is worked out at most once per call, and only when an item has a clip;
      // `tried` also remembers a failure.
      if (!tried) mapped = CanvasToPixels(pixels, localToWorld), tried = true;
      if (mapped) {
        d.clip = true;
        d.clipRect = pixels.MapRect(clips_[static_cast<size_t>(itemClip_[i])]);
      }
    }
    out.push_back(d);
  }
}

bool Canvas::RenderToTarget() {
  auto* device = GraphicsDevice::Current();
  if (!device || !target_ || target_->IsDestroyed() || mode_ != CanvasRenderMode::RenderTexture || !GetObject())
    return false;
  // Refresh comes before the matrix and rectangle are read, since Place may change both.
  Refresh();
  const Matrix4x4 localToWorld = GetObject()->GetTransform().LocalToWorldMatrix();
  const RectTransform* rt = GetObject()->GetRectTransform();
  if (!rt || rt->Rect().width <= 0 || rt->Rect().height <= 0) return false;
  const LayoutRect& r = rt->Rect();
  const Affine2D toWorld = Affine2D::FromMatrix(localToWorld);
  const Rect world = toWorld.MapRect({r.x, r.y, r.width, r.height});
  device->SetRenderTarget(target_.get());
  const int tw = device->TargetWidth(), th = device->TargetHeight();
  device->SetViewport({0, 0, static_cast<float>(tw), static_cast<float>(th)});
  device->Clear(clear_, true, true);
  // The projection covers the world box of the canvas, so the canvas fills the target wherever it
  // stands.
  device->SetViewProjection(Matrix4x4::Ortho(world.x, world.XMax(), world.y, world.YMax(), -1.0e4f, 1.0e4f));
  // Canvas space to target pixels.
  const float kx = tw / r.width, ky = th / r.height;
  // For a centred canvas 200 units wide on a 400 pixel target, kx is 2 and the offset 200, so x =
  // -100 maps to 0 and x = 100 to 400.
  const Affine2D pixels{kx, 0, 0, ky, -r.x * kx, -r.y * ky};
  collect_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    DrawItem d = items_[i];
    d.matrix = localToWorld;
    if (itemClip_[i] >= 0) {
      d.clip = true;
      d.clipRect = pixels.MapRect(clips_[static_cast<size_t>(itemClip_[i])]);
    }
    collect_.push_back(d);
  }
  batcher_.Submit(collect_, *device);
  device->SetRenderTarget(nullptr);
  return true;
}

bool Canvas::ScreenToCanvas(Vector2 screen, Vector2& canvas) {
  if (!GetObject()) return false;
  Camera* cam = MappingCamera();
  if (!cam) return false;
  const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  Affine2D inverse;
  // A canvas with a zero scale has no inverse; the call then fails and leaves the output
  // untouched.
  if (!Affine2D::FromMatrix(GetObject()->GetTransform().LocalToWorldMatrix()).TryInverse(inverse)) return false;
  canvas = inverse.Apply({w.x, w.y});
  return true;
}

bool Canvas::CanvasToScreen(Vector2 canvas, Vector2& screen) {
  if (!GetObject()) return false;
  Affine2D pixels;
  if (!CanvasToPixels(pixels, GetObject()->GetTransform().LocalToWorldMatrix())) return false;
  screen = pixels.Apply(canvas);
  return true;
}

Affine2D Canvas::CanvasPlacement(const Object& object) const {
  Affine2D a;
  // Each parent is multiplied on the left while climbing, so the object's own placement applies
  // first. The root is left out, which gives the same canvas space as Rebuild; for the canvas
  // object itself the result is the identity.
  for (const Object* o = &object; o && o != GetObject(); o = o->ParentRaw())
    a = Affine2D::FromLocal(o->GetTransform()) * a;
  return a;
}

bool Canvas::ScreenToLocal(const Object& object, Vector2 screen, Vector2& local) {
  Vector2 c;
  if (!ScreenToCanvas(screen, c)) return false;
  Affine2D inverse;
  if (!CanvasPlacement(object).TryInverse(inverse)) return false;
  local = inverse.Apply(c);
  return true;
}

Graphic* Canvas::Raycast(Vector2 screen) {
  if (mode_ == CanvasRenderMode::RenderTexture || !IsActiveAndEnabled()) return nullptr;
  Refresh();
  Vector2 p;
  if (!ScreenToCanvas(screen, p)) return nullptr;
  // Hits are in drawing order, so going backwards finds the topmost graphic first. Blocked
  // graphics and those that are not raycast targets are passed over and do not stop the search.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    Graphic* g = it->graphic;
    if (it->blocked || !g->RaycastTarget()) continue;
    if (!g->ContainsLocalPoint(it->inverse.Apply(p))) continue;
    // Clip boxes are already in canvas space, so the point is tested without the graphic's
    // inverse.
    if (it->clip >= 0 && !clips_[static_cast<size_t>(it->clip)].Contains(p)) continue;
    bool inside = true;
    // Follows the masks from the nearest to the outermost, ending at -1; the point must lie inside
    // each of them.
    for (int m = it->masks; m >= 0 && inside; m = maskChain_[static_cast<size_t>(m)].parent) {
      const MaskLink& link = maskChain_[static_cast<size_t>(m)];
      inside = link.graphic->ContainsLocalPoint(link.inverse.Apply(p));
    }
    if (inside) return g;
  }
  return nullptr;
}

void Canvas::ForceUpdateCanvases(World& world) {
  LayoutRebuilder::RebuildDirty(world);
  // A copy is walked, because a canvas enabled or disabled during a Refresh changes the live list
  // and would invalidate its iterators.
  const auto canvases = UiSystem::Of(world).canvases;
  for (Canvas* c : canvases) c->Refresh();
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::Current()) ForceUpdateCanvases(*w);
}

// --- CanvasScaler ---

void CanvasScaler::Changed() {
  if (auto canvas = GetComponent<Canvas>()) canvas->MarkStructureDirty();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  float s = 1.0f;
  switch (mode_) {
    case CanvasScaleMode::ConstantPixelSize: s = scaleFactor_; break;
    case CanvasScaleMode::ScaleWithScreenSize: {
      // The floors of 1 keep the ratios finite and above zero, as the logarithms below require.
      const float rw = std::max(1.0f, reference_.x), rh = std::max(1.0f, reference_.y);
      const float sw = std::max(1.0f, screen.x), sh = std::max(1.0f, screen.y);
      switch (match_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          const float m = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
          // Blending logarithms treats doubling and halving as equal and opposite: ratios of 2 and
          // 0.5 with a match of 0.5 give 1, where a plain average would give 1.25.
          const float lw = std::log2(sw / rw), lh = std::log2(sh / rh);
          s = std::exp2(lw + (lh - lw) * m);
          break;
        }
        // With an 800x600 reference on a 1600x900 screen the ratios are 2 and 1.5. Expand takes
        // 1.5, so the canvas is never smaller than the reference; Shrink takes 2, giving 800x450,
        // never larger.
        case ScreenMatchMode::Expand: s = std::min(sw / rw, sh / rh); break;
        case ScreenMatchMode::Shrink: s = std::max(sw / rw, sh / rh); break;
      }
      break;
    }
    case CanvasScaleMode::ConstantPhysicalSize: {
      float dpi = dpiOverride_;
      // The override wins, then the first display's value if SDL video is running, then the
      // fallback.
      if (dpi <= 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
      }
      if (dpi <= 0) dpi = fallbackDpi_;
      // Units per inch: at 96 dpi, points give 96 / 72, about 1.33 pixels per canvas unit.
      float perInch = 72.0f;
      switch (unit_) {
        case PhysicalUnit::Centimeters: perInch = 2.54f; break;
        case PhysicalUnit::Millimeters: perInch = 25.4f; break;
        case PhysicalUnit::Inches: perInch = 1.0f; break;
        case PhysicalUnit::Points: perInch = 72.0f; break;
        case PhysicalUnit::Picas: perInch = 6.0f; break;
      }
      // One canvas unit is one physical unit.
      s = dpi / perInch;
      break;
    }
  }
  // Place divides by this factor, so zero, negative, infinite and NaN results all become a small
  // positive number.
  if (!std::isfinite(s) || s <= 1e-4f) s = 1e-4f;
  return s;
}

// --- CanvasGroup ---

void CanvasGroup::SetAlpha(float alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Changed();
}

void CanvasGroup::Changed() {
  if (!GetObject()) return;
  // Climbs to the top rather than stopping at the nearest canvas, since a nested canvas is drawn
  // by the outer one. The structure is marked too, because the nodes hold a group only while it is
  // active and enabled.
  for (const Object* o = GetObject(); o; o = o->ParentRaw())
    if (auto c = o->GetComponent<Canvas>()) c->MarkContentDirty(), c->MarkStructureDirty();
}

// A single non-interactable group on the object or above it is enough to refuse; an inner group
// cannot allow it again.
bool CanvasGroup::AllowsInteraction(const Object& object) {
  for (const Object* o = &object; o; o = o->ParentRaw())
    for (const auto& c : o->Components())
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->IsActiveAndEnabled() && !g->Interactable()) return false;
  return true;
}

}  // namespace Scenara::Runtime::UI
