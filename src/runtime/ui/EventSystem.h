#pragma once
// Pointer routing of a world's UI. Each frame, in the input phase, the frame's pointer events
// (Input::Events(): mouse and fingers, as the SDL host or a headless InputScript feed them) are hit
// tested front to back over every canvas; the topmost raycast-target graphic is the hit, and each
// event goes to the first component on the hit's object or its parents that handles it:
//   down       IPointerDownHandler (the pressed object; also selects the first ISelectHandler)
//   up         IPointerUpHandler of the pressed object
//   click      IPointerClickHandler, when the pointer goes up over the object it went down on
//              and no drag began
//   drag       IBeginDragHandler / IDragHandler / IEndDragHandler of the first drag handler above the
//              press, once the pointer moved beyond the drag threshold; the press is then given up
//              (the button under a dragged list does not click)
//   scroll     IScrollHandler (mouse wheel)
//   enter/exit IPointerEnterHandler / IPointerExitHandler for the mouse's hover
// Whether a screen point is over the UI (Input::IsPointerOverUi) is the same hit test. Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Object.h"
#include "runtime/core/Vector2.h"

namespace Scenara::Runtime::UI {

class Canvas;
class Graphic;

struct PointerEventData {
  int64_t pointerId = -1;      // -1 the mouse, else a finger
  Vector2 position;            // pixels, origin bottom left
  Vector2 delta;               // since the last event of this pointer
  Vector2 pressPosition;
  float scrollDelta = 0;       // wheel steps, positive away from the user
  Object* hitObject = nullptr;   // the raycast hit of this event (may be none)
  Canvas* hitCanvas = nullptr;
  Object* pressed = nullptr;     // the object that took the press
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;
  // Set by a handler to keep it from bubbling further (for the handlers that bubble).
  bool used = false;

  // The point in an object's rect space (through the canvas that was hit or the object's own).
  bool LocalPoint(const Object& object, Vector2& local) const;
};

class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
// Told at the press, before any drag (a scroll rect stops its inertia).
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

// The first enabled component of type I on object or its parents.
template <class I>
I* FindHandler(Object* object, Object** owner = nullptr) {
  for (Object* o = object; o; o = o->ParentRaw()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components())
      if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled()) {
        if (owner) *owner = o;
        return h;
      }
  }
  return nullptr;
}

class EventSystem {
 public:
  // Pixels the pointer must move from its press before a drag begins.
  static constexpr float kDefaultDragThreshold = 10.0f;

  // The world's event system (made with the world's first canvas).
  static EventSystem& Of(World& world);
  static EventSystem* Current();

  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The topmost graphic taking the pointer at a screen point over every canvas; none when none.
  Graphic* Raycast(Vector2 screen, Canvas** canvas = nullptr);
  bool IsPointerOverUi(Vector2 screen) { return Raycast(screen) != nullptr; }

  // Routes this frame's pointer events (the input phase calls it).
  void Process();

  // The selected object (an input field being edited, a dropdown); none to clear.
  Object* Selected() const;
  void SetSelected(Object* object);

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float px) { dragThreshold_ = px > 0 ? px : 0; }
  // When false, events are not routed (a test or a modal blocker may turn it off).
  void SetEnabled(bool on) { enabled_ = on; }

  // The state of a pointer that is down (none when it is up).
  const PointerEventData* Pointer(int64_t id) const;

  // Watchers of every press (a tap effect): called once per pointer going down, after the
  // raycast and the press's own handlers, with its pointer id, position, click time (the world's
  // unscaled time of the press) and hit object (none: beside the UI, or destroyed by a handler).
  // An observer may add or remove observers. Returns its id.
  using PointerDownObserver = std::function<void(const PointerEventData&)>;
  int AddPointerDownObserver(PointerDownObserver observer);
  void RemovePointerDownObserver(int id);

 private:
  struct PointerState {
    PointerEventData data;
    ObjectHandle pressed, clickTarget, dragTarget;
  };
  void Down(int64_t id, Vector2 at);
  void Move(int64_t id, Vector2 at);
  void Up(int64_t id, Vector2 at, bool canceled);
  void Scroll(Vector2 at, float steps);
  void Hover(Vector2 at);

  World* world_;
  std::map<int64_t, PointerState> pointers_;
  ObjectHandle selected_;
  std::vector<ObjectHandle> hovered_;
  float dragThreshold_ = kDefaultDragThreshold;
  bool enabled_ = true;
  int systemId_ = 0;
  std::vector<std::pair<int, PointerDownObserver>> downObservers_;
  int nextObserverId_ = 1;
};

}  // namespace Scenara::Runtime::UI
