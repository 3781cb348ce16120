/*
 * Turns a frame's input events into calls on the handler interfaces of UI components. Down
 * raycasts the canvases and records handles to the press, click and drag targets under the
 * pointer's id; Move and Up work from that record until Up removes it. Hover and Scroll raycast
 * afresh and need no press. Handlers may destroy objects or run further frames, so targets are
 * kept as handles and state is looked up again or copied around the calls.
 */
#include "runtime/ui/EventSystem.h"

#include <algorithm>

#include "runtime/core/Input.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/detail/UiSystem.h"

namespace Scenara::Runtime::UI {

using detail::UiSystem;

namespace {

// The outermost canvas that is active and enabled; disabled ones on the way up are passed over.
Canvas* OuterCanvas(const Object& object) {
  Canvas* found = nullptr;
  for (const Object* o = &object; o; o = o->ParentRaw())
    if (auto c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) found = c.get();
  return found;
}

// Calls fn on each enabled component of an active object that implements I; a null or inactive
// object is skipped. The enabled test comes right before each call, so a component switched off by
// an earlier one is left out.
template <class I, class Fn>
void OnObject(Object* object, Fn&& fn) {
  if (!object || !object->ActiveInHierarchy()) return;
  const auto components = object->Components();
  for (const auto& c : components)
    if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled()) fn(*h);
}

}  // namespace

bool PointerEventData::LocalPoint(const Object& object, Vector2& local) const {
  Canvas* canvas = OuterCanvas(object);
  return canvas && canvas->ScreenToLocal(object, position, local);
}

EventSystem& EventSystem::Of(World& world) { return *UiSystem::Of(world).events; }

EventSystem* EventSystem::Current() {
  World* w = World::Current();
  return w ? &Of(*w) : nullptr;
}

EventSystem::EventSystem(World& world) : world_(&world) {}
EventSystem::~EventSystem() = default;

// Asks the canvases from front to back and returns the first graphic that takes the pointer; a
// canvas with no hit lets the search go on to the one behind it. The hit canvas is null whenever
// the result is.
Graphic* EventSystem::Raycast(Vector2 screen, Canvas** hitCanvas) {
  if (hitCanvas) *hitCanvas = nullptr;
  auto* ui = UiSystem::Find(*world_);
  if (!ui) return nullptr;
  std::vector<std::pair<Canvas*, size_t>> order;
  for (size_t i = 0; i < ui->canvases.size(); ++i) order.emplace_back(ui->canvases[i], i);
  // Front to back: overlays over cameras, later cameras over earlier, then sorting layer and order,
  // then the canvas enabled later.
  auto rank = [](const std::pair<Canvas*, size_t>& e) {
    const Canvas* c = e.first;
    const bool overlay = c->RenderMode() == CanvasRenderMode::Overlay;
    const Camera* cam = c->GetCamera();
    // Tuples compare field by field, so an overlay with order 0 still beats a camera canvas with
    // order 10. The index differs for every entry, so no two ranks are equal.
    return std::tuple(overlay ? 1 : 0, cam ? cam->Depth() : 0.0f, c->SortingLayer(), c->SortingOrder(), e.second);
  };
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return rank(a) > rank(b); });
  for (const auto& [canvas, index] : order) {
    if (Graphic* g = canvas->Raycast(screen)) {
      if (hitCanvas) *hitCanvas = canvas;
      return g;
    }
  }
  return nullptr;
}

Object* EventSystem::Selected() const { return selected_.Lock().get(); }

void EventSystem::SetSelected(Object* object) {
  auto old = selected_.Lock();
  if (old.get() == object) return;
  // Stored before the callbacks, so a handler that asks Selected() gets the new object even during
  // OnDeselect.
  selected_ = object ? object->GetHandle() : ObjectHandle();
  OnObject<ISelectHandler>(old.get(), [](ISelectHandler& h) { h.OnDeselect(); });
  OnObject<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// An entry exists only between Down and Up, so this is null for a pointer that is not pressed.
const PointerEventData* EventSystem::Pointer(int64_t id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::Process() {
  if (!enabled_) return;
  const auto events = world_->GetInput().events;  // handlers may run frames of their own (tests)
  for (const auto& e : events) {
    switch (e.type) {
      case FrameInputEvent::Type::PointerDown: Down(e.pointerId, e.position); break;
      case FrameInputEvent::Type::PointerMove:
        Move(e.pointerId, e.position);
        // Only this pointer id drives enter and exit calls, whether or not it is pressed.
        if (e.pointerId == -1) Hover(e.position);
        break;
      case FrameInputEvent::Type::PointerUp: Up(e.pointerId, e.position, e.canceled); break;
      case FrameInputEvent::Type::Scroll: Scroll(e.position, e.scroll); break;
      default: break;
    }
  }
}

void EventSystem::Down(int64_t id, Vector2 at) {
  // The old press ends as canceled: its target gets OnPointerUp and a running drag gets OnEndDrag,
  // but no click follows.
  if (pointers_.count(id)) Up(id, at, true);  // a lost release
  Canvas* canvas = nullptr;
  Graphic* g = Raycast(at, &canvas);
  Object* hit = g ? g->GetObject() : nullptr;
  PointerState& st = pointers_[id];
  st.data = {};
  st.data.pointerId = id;
  st.data.position = at;
  st.data.pressPosition = at;
  st.data.hitObject = hit;
  st.data.hitCanvas = canvas;
  st.data.eligibleForClick = true;
  st.data.clickTime = world_->GetTime().unscaledTime;
  // Taken before any handler runs, so observers get the press data as it was at the start.
  PointerEventData pressed0 = st.data;
  // The select, drag and press callbacks below can destroy the hit object, so it is looked up
  // again through this handle after each stage.
  ObjectHandle hitHandle = hit ? hit->GetHandle() : ObjectHandle();

  Object* selectOwner = nullptr;
  FindHandler<ISelectHandler>(hit, &selectOwner);
  // With no select handler found the owner is null, so pressing such a spot, or empty space,
  // clears the selection.
  SetSelected(selectOwner);

  hit = hitHandle.Lock().get();
  Object* dragOwner = nullptr;
  FindHandler<IDragHandler>(hit, &dragOwner);
  st.dragTarget = dragOwner ? dragOwner->GetHandle() : ObjectHandle();
  if (dragOwner)
    if (auto* init = FindHandler<IInitializePotentialDragHandler>(dragOwner)) init->OnInitializePotentialDrag(st.data);

  hit = hitHandle.Lock().get();
  Object* downOwner = nullptr;
  auto* down = FindHandler<IPointerDownHandler>(hit, &downOwner);
  Object* clickOwner = nullptr;
  FindHandler<IPointerClickHandler>(hit, &clickOwner);
  // The click owner stands in when nothing handles the press itself. Up sends a click only if a
  // pressed object is still there, so without this an object with only a click handler would never
  // be clicked.
  Object* pressed = downOwner ? downOwner : clickOwner;
  st.pressed = pressed ? pressed->GetHandle() : ObjectHandle();
  st.clickTarget = clickOwner ? clickOwner->GetHandle() : ObjectHandle();
  st.data.pressed = pressed;
  if (down) {
    PointerEventData data = st.data;
    down->OnPointerDown(data);
  }
  // Observers run after the press's own handlers, also when nothing was hit; hitObject is then
  // null.
  if (!downObservers_.empty()) {
    // Over a copy: an observer may add or remove observers.
    // The handlers may have destroyed what was hit: the hit object is looked up again, and
    // nothing else that the press pointed at is handed on.
    pressed0.hitObject = hitHandle.Lock().get();
    pressed0.hitCanvas = nullptr;
    pressed0.pressed = nullptr;
    const auto observers = downObservers_;
    for (const auto& [observerId, observer] : observers) {
      (void)observerId;
      if (observer) observer(pressed0);
    }
  }
}

int EventSystem::AddPointerDownObserver(PointerDownObserver observer) {
  const int id = nextObserverId_++;
  downObservers_.emplace_back(id, std::move(observer));
  return id;
}

void EventSystem::RemovePointerDownObserver(int id) {
  std::erase_if(downObservers_, [id](const auto& entry) { return entry.first == id; });
}

void EventSystem::Move(int64_t id, Vector2 at) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& st = it->second;
  // The delta needs the old position, so it comes before the update: from (100, 50) to (104, 53)
  // it is (4, 3).
  st.data.delta = at - st.data.position;
  st.data.position = at;
  auto drag = st.dragTarget.Lock();
  // Measured from where the press began, not from the last move, so slow movement adds up. With a
  // threshold of 10, a press at (100, 50) starts dragging at (106, 58).
  if (!st.data.dragging && drag && Vector2::Distance(st.data.pressPosition, at) >= dragThreshold_) {
    st.data.dragging = true;
    PointerEventData data = st.data;
    if (auto* begin = FindHandler<IBeginDragHandler>(drag.get())) begin->OnBeginDrag(data);
  }
  if (!st.data.dragging) return;
  // OnBeginDrag may have ended this press, which removes the entry, so the iterator is fetched
  // again; the same holds after OnPointerUp below.
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  auto pressed = it->second.pressed.Lock();
  // If the dragged object is also the pressed one, it keeps the press and still gets OnPointerUp
  // on release.
  if (pressed && pressed != drag) {
    // The drag takes the pointer over: the press is given up without a click.
    PointerEventData data = it->second.data;
    // Cleared before the call, so later moves and the release do not send OnPointerUp a second
    // time. The handler's copy still names the pressed object.
    it->second.pressed.Reset();
    it->second.data.pressed = nullptr;
    it->second.data.eligibleForClick = false;
    if (auto* up = FindHandler<IPointerUpHandler>(pressed.get())) up->OnPointerUp(data);
  }
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The move that starts a drag gets here too, so OnBeginDrag is followed by an OnDrag for the
  // same event if the target still exists.
  if ((drag = it->second.dragTarget.Lock())) {
    PointerEventData data = it->second.data;
    if (auto* h = FindHandler<IDragHandler>(drag.get())) h->OnDrag(data);
  }
}

void EventSystem::Up(int64_t id, Vector2 at, bool canceled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied out and removed before any handler runs, so a nested frame cannot release the same
  // press twice.
  PointerState st = it->second;
  pointers_.erase(it);
  st.data.delta = at - st.data.position;
  st.data.position = at;
  Canvas* canvas = nullptr;
  Graphic* g = canceled ? nullptr : Raycast(at, &canvas);
  Object* hit = g ? g->GetObject() : nullptr;
  st.data.hitObject = hit;
  st.data.hitCanvas = canvas;
  Object* clickNow = nullptr;
  FindHandler<IPointerClickHandler>(hit, &clickNow);
  // The click owner under the release point is settled before OnPointerUp runs, as that handler
  // may move or destroy objects.
  ObjectHandle clickNowHandle = clickNow ? clickNow->GetHandle() : ObjectHandle();

  if (auto pressed = st.pressed.Lock()) {
    PointerEventData data = st.data;
    if (auto* up = FindHandler<IPointerUpHandler>(pressed.get())) up->OnPointerUp(data);
    auto clickTarget = st.clickTarget.Lock();
    auto now = clickNowHandle.Lock();
    // Click owners are compared, not graphics: pressing a button's label and releasing over its
    // icon is a click if both lead to the same owner.
    if (!canceled && st.data.eligibleForClick && clickTarget && now == clickTarget) {
      PointerEventData click = st.data;
      click.clickCount = 1;
      if (auto* h = FindHandler<IPointerClickHandler>(clickTarget.get())) h->OnPointerClick(click);
    }
  }
  // Sent last, for canceled releases too, so a drag that began is ended as long as its target
  // exists.
  if (st.data.dragging)
    if (auto drag = st.dragTarget.Lock()) {
      PointerEventData data = st.data;
      if (auto* end = FindHandler<IEndDragHandler>(drag.get())) end->OnEndDrag(data);
    }
}

void EventSystem::Scroll(Vector2 at, float steps) {
  Canvas* canvas = nullptr;
  Graphic* g = Raycast(at, &canvas);
  if (!g) return;
  PointerEventData data;
  data.position = at;
  data.scrollDelta = steps;
  data.hitObject = g->GetObject();
  data.hitCanvas = canvas;
  if (auto* h = FindHandler<IScrollHandler>(g->GetObject())) h->OnScroll(data);
}

void EventSystem::Hover(Vector2 at) {
  Graphic* g = Raycast(at);
  std::vector<ObjectHandle> now;
  // The hit object and all its ancestors count as hovered. Moving from a label to an icon within
  // one button exits the label and enters the icon, while the button hears nothing.
  for (Object* o = g ? g->GetObject() : nullptr; o; o = o->ParentRaw()) now.push_back(o->GetHandle());
  PointerEventData data;
  data.position = at;
  data.hitObject = g ? g->GetObject() : nullptr;
  auto contains = [](const std::vector<ObjectHandle>& list, const ObjectHandle& h) {
    return std::find(list.begin(), list.end(), h) != list.end();
  };
  const auto before = hovered_;
  // Updated before the calls, which loop over local lists, so a nested frame compares against the
  // new state. With no hit the list is empty and everything hovered before is exited.
  hovered_ = now;
  for (const auto& h : before)
    if (!contains(now, h)) OnObject<IPointerExitHandler>(h.Lock().get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
  for (const auto& h : now)
    if (!contains(before, h)) OnObject<IPointerEnterHandler>(h.Lock().get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
}

}  // namespace Scenara::Runtime::UI
