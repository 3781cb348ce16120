#pragma once
// The UI's state in one World (kept in World::Extension): its root canvases, the dirty layout
// roots, the layout groups that watch their children, the event system and the overlay camera;
// and the frame systems that run them (input phase: pointer routing; layout phase: layout, then
// the canvases' lists; render phase: canvases drawn into render textures). Main thread.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Vector2.h"

namespace Scenara::Runtime {
class Camera;
class Component;
class Object;
class World;
}  // namespace Scenara::Runtime

namespace Scenara::Runtime::UI {

class Canvas;
class EventSystem;
class ILayoutController;
class ILayoutElement;
class LayoutElement;
class LinearLayoutGroup;

namespace detail {

// Overlay canvases sit with their lower-left corner here, far from any scene.
inline constexpr float kOverlayOriginX = -100000.0f;
inline constexpr float kOverlayOriginY = -100000.0f;
// Overlay camera depth: after every scene camera.
inline constexpr float kOverlayCameraDepth = 1.0e6f;

// The layout parts of one enabled component on an active object (found once, not per query).
struct LayoutPart {
  Component* component = nullptr;
  ILayoutElement* element = nullptr;
  ILayoutController* controller = nullptr;
  LinearLayoutGroup* group = nullptr;
  LayoutElement* layoutElement = nullptr;
};

struct UiSystem {
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The world's UI state, with its systems installed on first use.
  static UiSystem& Of(World& world);
  static UiSystem* Find(World& world);

  Camera* OverlayCamera();
  void LayoutPhase();

  // Layout components register while enabled on an active object.
  void AddLayoutPart(const Object* object, const LayoutPart& part);
  void RemoveLayoutPart(const Object* object, const Component* component);
  const std::vector<LayoutPart>* LayoutParts(const Object* object) const {
    auto it = layoutParts.find(object);
    return it == layoutParts.end() || it->second.empty() ? nullptr : &it->second;
  }
  std::unordered_map<const Object*, std::vector<LayoutPart>> layoutParts;

  World* world = nullptr;
  std::vector<Canvas*> canvases;
  std::vector<ObjectHandle> dirtyRoots;
  std::vector<LinearLayoutGroup*> groups;
  std::unique_ptr<EventSystem> events;
  ObjectPtr overlayObject;
  std::shared_ptr<Camera> overlayCamera;
  uint64_t layoutRebuilds = 0;
  bool inLayout = false;
  std::vector<int> systems;
};

}  // namespace detail
}  // namespace Scenara::Runtime::UI
