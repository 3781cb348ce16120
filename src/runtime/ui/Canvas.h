#pragma once
// The root of a UI: a Canvas draws every Graphic below it, in tree order (later siblings over
// earlier ones), as one cached list of draw items that is rebuilt only when something below it
// changed (a graphic's vertices, colour or material, an object moved, shown, hidden, added or
// reordered). Canvases sort among themselves by sorting layer and sort order.
//
// Render modes:
//   Overlay        drawn over every scene camera by the world's UI overlay camera; the canvas rect
//                  is the screen divided by the scale factor (one canvas unit = scale pixels).
//                  Its object goes on layer kUiLayer; overlays live far from the scene's origin,
//                  so scene cameras never see them.
//   Camera         placed in front of Camera() and sized to its view (screen / scale factor).
//   World          the canvas object's own rect and transform; drawn by any camera that sees it.
//   RenderTexture  drawn into TargetTexture() in the render phase (rect = texture / scale).
// A CanvasScaler on the canvas object gives the scale factor (constant pixel size, scale with
// screen size against a reference resolution, constant physical size); without one it is 1.
// A CanvasGroup fades (alpha) and blocks or frees the pointer for a subtree.
//
// Layout (Layout.h) runs in the world's layout phase, then the canvases bring their lists up to
// date; a render or a raycast in between brings them up to date first. Main thread.
// Process-wide (stack): a scratch list per thread for the tree walk, emptied on every use; it holds nothing between calls.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/DrawItem.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/ui/Affine2D.h"

namespace Scenara::Runtime::UI {

class Graphic;
class RectMask;
class Mask;
class CanvasGroup;

// The render layer of overlay canvases (scene cameras may leave it out of their culling mask).
inline constexpr int kUiLayer = 5;

enum class CanvasRenderMode : uint8_t { Overlay, Camera, World, RenderTexture };

class Canvas : public ClonableComponent<Canvas, Renderer> {
 public:
  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  CanvasRenderMode RenderMode() const { return mode_; }
  void SetRenderMode(CanvasRenderMode mode);
  // Camera mode: the camera it sits in front of; World mode: the camera whose pixels its rect
  // masks clip in (the world's main camera when none).
  Camera* GetCamera() const;
  void SetCamera(const std::shared_ptr<Camera>& camera);
  // Camera mode: distance in front of the camera.
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; MarkStructureDirty(); }
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
  // Clear colour of RenderTexture mode (transparent by default).
  void SetClearColor(const Color& c) { clear_ = c; }
  // Draw order among canvases: higher draws later (over lower); same as the renderer's order in layer.
  int SortOrder() const { return SortingOrder(); }
  void SetSortOrder(int order) { SetSortingOrder(order); }

  // Canvas units per pixel inverse: the scaler's factor (1 without a scaler).
  float ScaleFactor() const { return scaleFactor_; }
  // Screen (or target) pixel size the canvas is laid out for.
  Vector2 PixelSize() const { return pixelSize_; }

  // Brings the draw list up to date now (layout first). Cheap when nothing changed.
  void Refresh();
  // Every canvas of the world: pending layout, then lists. ("bring the canvases up to date")
  static void ForceUpdateCanvases(World& world);
  static void ForceUpdateCanvases();

  // The items of the last refresh, in drawing order (tests, benchmarks).
  const std::vector<DrawItem>& Items() const { return items_; }
  // Refreshes that found something to rebuild (diagnostics, tests).
  uint64_t RebuildCount() const { return rebuilds_; }

  // The graphic under a screen point (pixels, origin bottom left) that takes the pointer, front
  // to back; none when nothing does.
  Graphic* Raycast(Vector2 screen);
  // Screen pixels to canvas space and back; false when the canvas cannot map them (no camera).
  bool ScreenToCanvas(Vector2 screen, Vector2& canvas);
  bool CanvasToScreen(Vector2 canvas, Vector2& screen);
  // An object's rect-space point from a screen point (through this canvas).
  bool ScreenToLocal(const Object& object, Vector2 screen, Vector2& local);
  // The placement of an object of this canvas in canvas space.
  Affine2D CanvasPlacement(const Object& object) const;

  // Children changed, a graphic was enabled or disabled, a mask changed: the list is rebuilt.
  void MarkStructureDirty() { structureDirty_ = true; }
  // Some graphic's vertices or material changed.
  void MarkContentDirty() { contentDirty_ = true; }

  Bounds LocalBounds() const override;
  using Renderer::CollectDraws;
  void CollectDraws(std::vector<DrawItem>& out, const Matrix4x4& localToWorld) override;

  // Draws a RenderTexture-mode canvas into its texture now (the render phase does it every frame).
  bool RenderToTarget();

  // Enabled root canvases of a world, in the order they were enabled.
  static const std::vector<Canvas*>& AllCanvases(World& world);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { MarkStructureDirty(); }
  void OnRectTransformDimensionsChange() override { MarkStructureDirty(); }

 private:
  struct Node {
    Object* object = nullptr;
    unsigned version = 0;
    uint32_t childCount = 0;
    uint32_t depth = 0;
    Graphic* graphic = nullptr;
    RectMask* rectMask = nullptr;
    Mask* mask = nullptr;
    CanvasGroup* group = nullptr;
  };
  struct Hit {
    Graphic* graphic;
    Affine2D inverse;
    int clip;   // index into clips_, -1 none
    int masks;  // index into maskChain_, -1 none
    bool blocked;
  };
  struct MaskLink {
    Graphic* graphic;
    Affine2D inverse;
    int parent;
  };

  bool IsNested() const;
  void Place();
  void Walk(std::vector<Node>& out);
  // Whether the tree still has the nodes of the last walk (noting moved ones); cheap.
  bool WalkMatches(bool& moved);
  void ResolveComponents(std::vector<Node>& nodes) const;
  void Rebuild();
  Camera* MappingCamera() const;
  bool CanvasToPixels(Affine2D& out, const Matrix4x4& localToWorld) const;

  CanvasRenderMode mode_ = CanvasRenderMode::Overlay;
  Handle<Camera> camera_;
  float planeDistance_ = 100.0f;
  std::shared_ptr<RenderTexture> target_;
  Color clear_ = Color::Clear();
  float scaleFactor_ = 1.0f;
  Vector2 pixelSize_{};
  bool structureDirty_ = true;
  bool contentDirty_ = true;
  uint64_t rebuilds_ = 0;
  uint64_t lastAtlasGeneration_ = 0;
  World* listedIn_ = nullptr;

  struct WalkStep {
    Object* object;
    size_t next;
  };
  std::vector<WalkStep> walkStack_;
  std::vector<Node> nodes_, scratch_;
  std::vector<DrawItem> items_;
  std::vector<int> itemClip_;       // per item: index into clips_ or -1
  std::vector<Rect> clips_;         // canvas space
  std::vector<Hit> hits_;           // graphics in drawing order
  std::vector<MaskLink> maskChain_;
  std::vector<DrawItem> collect_;   // scratch of CollectDraws
  DrawBatcher batcher_;
};

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };
enum class PhysicalUnit : uint8_t { Centimeters, Millimeters, Inches, Points, Picas };

class CanvasScaler : public ClonableComponent<CanvasScaler> {
 public:
  CanvasScaleMode ScaleMode() const { return mode_; }
  void SetScaleMode(CanvasScaleMode mode) { mode_ = mode; Changed(); }
  // ConstantPixelSize.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f) { scaleFactor_ = f; Changed(); }
  // ScaleWithScreenSize.
  Vector2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 r) { reference_ = r; Changed(); }
  ScreenMatchMode MatchMode() const { return match_; }
  void SetMatchMode(ScreenMatchMode m) { match_ = m; Changed(); }
  // 0: match the width, 1: match the height, between: a mix (in log space).
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float m) { matchWidthOrHeight_ = m; Changed(); }
  // ConstantPhysicalSize: one canvas unit is one of this physical unit on the display.
  PhysicalUnit Unit() const { return unit_; }
  void SetUnit(PhysicalUnit u) { unit_ = u; Changed(); }
  float FallbackScreenDpi() const { return fallbackDpi_; }
  void SetFallbackScreenDpi(float dpi) { fallbackDpi_ = dpi; Changed(); }
  // Screen DPI to use instead of asking the display (tests; 0: ask, else the fallback).
  void SetScreenDpiOverride(float dpi) { dpiOverride_ = dpi; Changed(); }

  // The factor for a screen of that many pixels (always finite and above 0).
  float ComputeScaleFactor(Vector2 screen) const;

 private:
  void Changed();
  CanvasScaleMode mode_ = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  Vector2 reference_{800, 600};
  ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0.0f;
  PhysicalUnit unit_ = PhysicalUnit::Points;
  float fallbackDpi_ = 96.0f;
  float dpiOverride_ = 0.0f;
};

// Alpha and pointer settings of a subtree: alpha multiplies every graphic below; with
// blocksRaycasts off nothing below takes the pointer; with interactable off no selectable below
// reacts.
class CanvasGroup : public ClonableComponent<CanvasGroup> {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  // Whether the groups above (and on) an object let selectables react.
  static bool AllowsInteraction(const Object& object);

 protected:
  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  void Changed();
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace Scenara::Runtime::UI
