/*
 * Builds a World's UI state on first use and hooks it into the frame phases, so that pointer
 * events, layout and texture canvases run in that order without the caller's help. Find only looks
 * the state up, while Of also installs the systems. The state keeps layout parts per object and
 * makes the overlay camera on demand.
 */
#include "runtime/ui/detail/UiSystem.h"

#include <algorithm>

#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Layout.h"

namespace Scenara::Runtime::UI::detail {

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Find(World& world) { return world.Services().Find<UiSystem>().get(); }

UiSystem& UiSystem::Of(World& world) {
  UiSystem& ui = world.Extension<UiSystem>();
  // A null world marks a state that has just been made, so the systems and the pointer query are
  // installed once, however often Of is called.
  if (!ui.world) {
    ui.world = &world;
    ui.events = std::make_unique<EventSystem>(world);
    UiSystem* self = &ui;
    // Pointer events are routed after the posted work of the input phase.
    ui.systems.push_back(world.AddSystem(FramePhase::Input, 100, [self] { self->events->Process(); }));
    ui.systems.push_back(world.AddSystem(FramePhase::Layout, 0, [self] { self->LayoutPhase(); }));
    ui.systems.push_back(world.AddSystem(FramePhase::Render, 0, [self] {
      // The loop runs over a copy, because a change to the canvas list while drawing would
      // invalidate its iterators.
      const auto canvases = self->canvases;
      for (Canvas* c : canvases)
        if (c->RenderMode() == CanvasRenderMode::RenderTexture) c->RenderToTarget();
    }));
    world.SetPointerOverUiQuery([self](Vector2 at) { return self->events->IsPointerOverUi(at); });
  }
  return ui;
}

void UiSystem::LayoutPhase() {
  if (!world) return;
  // Layout comes first, so that the canvases refresh after the dirty roots have been rebuilt.
  LayoutRebuilder::RebuildDirty(*world);
  const auto list = canvases;
  for (Canvas* c : list) c->Refresh();
}

void UiSystem::AddLayoutPart(const Object* object, const LayoutPart& part) {
  auto& parts = layoutParts[object];
  // A component is listed once per object; a second registration is ignored and the first part
  // stays.
  for (const auto& p : parts)
    if (p.component == part.component) return;
  parts.push_back(part);
}

void UiSystem::RemoveLayoutPart(const Object* object, const Component* component) {
  auto it = layoutParts.find(object);
  if (it == layoutParts.end()) return;
  auto& parts = it->second;
  parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const LayoutPart& p) { return p.component == component; }), parts.end());
  // No empty list stays behind under the object's pointer.
  if (parts.empty()) layoutParts.erase(it);
}

Camera* UiSystem::OverlayCamera() {
  // The camera is reused while it is active; if its object is being destroyed or it is disabled, a
  // new object and camera take its place.
  if (overlayCamera && overlayObject && !overlayObject->IsDestroyPending() && overlayCamera->IsActiveAndEnabled())
    return overlayCamera.get();
  if (!world) return nullptr;
  overlayObject = world->CreateObject("UI Overlay Camera");
  overlayObject->SetHiddenFromHierarchy(true);
  overlayObject->SetLayer(kUiLayer);
  overlayCamera = overlayObject->AddComponent<Camera>();
  overlayCamera->SetDepth(kOverlayCameraDepth);
  overlayCamera->SetClearFlags(CameraClearFlags::Depth);
  overlayCamera->SetCullingMask(1 << kUiLayer);
  overlayCamera->SetClipPlanes(0.3f, 1000.0f);
  overlayCamera->SetOrthographicSize(100);
  return overlayCamera.get();
}

}  // namespace Scenara::Runtime::UI::detail
