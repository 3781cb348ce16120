/*
 * Host and script events go through InputCollector, which keeps two views of them: the ordered
 * event list and the state in the snapshot. BeginFrame has to run before a frame's events are fed,
 * because it drops what belongs to one frame and keeps what lasts, such as held keys and fingers
 * still down. InputScript stores events by frame number and replays them into the same collector
 * methods. The static Input getters read the current World's snapshot.
 */
#include "runtime/core/Input.h"

#include <algorithm>

#include "runtime/core/World.h"

namespace Scenara::Runtime {
namespace {
template <class V, class T>
bool Has(const V& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
using EventType = FrameInputEvent::Type;
FrameInputEvent PointerEvent(EventType type, int64_t id, Vector2 position, bool canceled = false) {
  FrameInputEvent e;
  e.type = type;
  e.pointerId = id;
  e.position = position;
  e.canceled = canceled;
  return e;
}
FrameInputEvent KeyEvent(EventType type, Key key) {
  FrameInputEvent e;
  e.type = type;
  e.key = key;
  return e;
}
}  // namespace

bool InputSnapshot::KeyDown(Key k) const { return Has(keysDown, k); }
bool InputSnapshot::KeyUp(Key k) const { return Has(keysUp, k); }
bool InputSnapshot::KeyHeld(Key k) const { return Has(keysHeld, k); }

void InputCollector::SetScreenSize(int width, int height) {
  snapshot_.screenWidth = width;
  snapshot_.screenHeight = height;
}

void InputCollector::Push(FrameInputEvent e) {
  // Callers update the snapshot apart from this list, so a release dropped here still clears
  // pointerHeld.
  if (snapshot_.events.size() < InputSnapshot::kMaxEventsPerFrame) snapshot_.events.push_back(std::move(e));
}

void InputCollector::BeginFrame() {
  snapshot_.events.clear();
  snapshot_.pointerPressed = false;
  snapshot_.pointerReleased = false;
  snapshot_.scrollDelta = 0.0f;
  snapshot_.keysDown.clear();
  snapshot_.keysUp.clear();
  snapshot_.text.clear();
  auto& t = snapshot_.touches;
  // Lifted and cancelled touches stay listed for the frame in which they end, so that readers can
  // see the phase; they go at the next BeginFrame.
  t.erase(std::remove_if(t.begin(), t.end(),
                         [](const Touch& x) { return x.phase == TouchPhase::Ended || x.phase == TouchPhase::Canceled; }),
          t.end());
  for (auto& x : t) {
    // A finger that sends nothing this frame keeps this phase and a zero delta.
    x.phase = TouchPhase::Stationary;
    x.deltaPosition = {};
  }
}

void InputCollector::PointerDown(Vector2 position) {
  Push(PointerEvent(EventType::PointerDown, -1, position));
  snapshot_.pointerPressed = true;
  // Pressed and held are separate: a press and release within one frame leave pointerPressed and
  // pointerReleased true but pointerHeld false.
  snapshot_.pointerHeld = true;
  snapshot_.pointerPosition = position;
}

void InputCollector::PointerUp(Vector2 position) {
  Push(PointerEvent(EventType::PointerUp, -1, position));
  snapshot_.pointerReleased = true;
  snapshot_.pointerHeld = false;
  snapshot_.pointerPosition = position;
}

void InputCollector::PointerMove(Vector2 position) {
  Push(PointerEvent(EventType::PointerMove, -1, position));
  snapshot_.pointerPosition = position;
}

void InputCollector::Scroll(float steps) {
  // A scroll brings no position of its own, so it takes the last known pointer position. Steps of
  // 1 and 2 in one frame stay two events but add up to a scrollDelta of 3.
  FrameInputEvent e = PointerEvent(EventType::Scroll, -1, snapshot_.pointerPosition);
  e.scroll = steps;
  Push(std::move(e));
  snapshot_.scrollDelta += steps;
}

void InputCollector::KeyPressed(Key key) {
  Push(KeyEvent(EventType::KeyDown, key));
  // A repeated press adds another event, but each list holds the key once. In a later frame the
  // repeat enters keysDown again, since BeginFrame emptied it, while keysHeld lasts until the
  // release.
  if (!Has(snapshot_.keysDown, key)) snapshot_.keysDown.push_back(key);
  if (!Has(snapshot_.keysHeld, key)) snapshot_.keysHeld.push_back(key);
}

void InputCollector::KeyReleased(Key key) {
  Push(KeyEvent(EventType::KeyUp, key));
  if (!Has(snapshot_.keysUp, key)) snapshot_.keysUp.push_back(key);
  // Only keysHeld loses the key. A key pressed and released in one frame therefore shows in both
  // keysDown and keysUp.
  auto& h = snapshot_.keysHeld;
  h.erase(std::remove(h.begin(), h.end(), key), h.end());
}

void InputCollector::TextTyped(const std::string& utf8) {
  if (utf8.empty()) return;
  FrameInputEvent e;
  e.type = EventType::Text;
  e.text = utf8;
  Push(std::move(e));
  snapshot_.text += utf8;
}

void InputCollector::TouchDown(int64_t finger, Vector2 position) {
  Push(PointerEvent(EventType::PointerDown, finger, position));
  // A finger id that is still listed, say one lifted and put down again within the frame, reuses
  // its entry, so that an id never has two.
  for (auto& t : snapshot_.touches)
    if (t.fingerId == finger) {
      t.phase = TouchPhase::Began;
      t.position = position;
      t.deltaPosition = {};
      return;
    }
  snapshot_.touches.push_back({finger, TouchPhase::Began, position, {}});
}

void InputCollector::TouchMove(int64_t finger, Vector2 position) {
  // A move for a finger that is not listed is ignored and leaves no event either.
  for (auto& t : snapshot_.touches)
    if (t.fingerId == finger) {
      Push(PointerEvent(EventType::PointerMove, finger, position));
      // Moves within a frame add up: from x 10 to 15 to 18 gives 5 + 3 = 8. The delta must be
      // taken before position is overwritten.
      t.deltaPosition += position - t.position;
      t.position = position;
      // Began outlasts moves in the same frame, so a reader does not miss the start of the touch.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      return;
    }
}

void InputCollector::TouchUp(int64_t finger, Vector2 position, bool canceled) {
  for (auto& t : snapshot_.touches)
    if (t.fingerId == finger) {
      Push(PointerEvent(EventType::PointerUp, finger, position, canceled));
      t.deltaPosition += position - t.position;
      t.position = position;
      // The entry is only marked here, and BeginFrame removes it. As with moves, an unlisted
      // finger is ignored.
      t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      return;
    }
}

InputScript& InputScript::Add(InputEvent e) {
  using K = InputEvent::Kind;
  // A tap is stored as two events: one at frame 5 becomes PointerDown at 5 and PointerUp at 6.
  // Apply thus never has to remember a pending release.
  if (e.kind == K::Tap) {
    InputEvent up = e;
    e.kind = K::PointerDown;
    up.kind = K::PointerUp;
    up.frame = e.frame + 1;
    events_.push_back(e);
    events_.push_back(up);
  } else if (e.kind == K::KeyTap) {
    InputEvent up = e;
    e.kind = K::KeyDown;
    up.kind = K::KeyUp;
    up.frame = e.frame + 1;
    events_.push_back(e);
    events_.push_back(up);
  } else {
    events_.push_back(std::move(e));
  }
  return *this;
}

InputScript& InputScript::Tap(int64_t frame, Vector2 position) {
  InputEvent e;
  e.frame = frame;
  e.kind = InputEvent::Kind::Tap;
  e.position = position;
  return Add(e);
}

InputScript& InputScript::KeyTap(int64_t frame, Key key) {
  InputEvent e;
  e.frame = frame;
  e.kind = InputEvent::Kind::KeyTap;
  e.key = key;
  return Add(e);
}

InputScript& InputScript::Text(int64_t frame, std::string text) {
  InputEvent e;
  e.frame = frame;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(text);
  return Add(e);
}

void InputScript::Apply(int64_t frame, InputCollector& input) {
  using K = InputEvent::Kind;
  // Events of the same frame are applied in the order they were added. Nothing is removed, so
  // applying a frame again replays it.
  for (const auto& e : events_) {
    if (e.frame != frame) continue;
    switch (e.kind) {
      case K::PointerDown: input.PointerDown(e.position); break;
      case K::PointerUp: input.PointerUp(e.position); break;
      case K::PointerMove: input.PointerMove(e.position); break;
      case K::KeyDown: input.KeyPressed(e.key); break;
      case K::KeyUp: input.KeyReleased(e.key); break;
      case K::Text: input.TextTyped(e.text); break;
      case K::TouchDown: input.TouchDown(e.finger, e.position); break;
      case K::TouchMove: input.TouchMove(e.finger, e.position); break;
      case K::TouchUp: input.TouchUp(e.finger, e.position); break;
      case K::Scroll: input.Scroll(e.amount); break;
      case K::Tap:
      case K::KeyTap: break;  // expanded by Add
    }
  }
}

bool InputScript::Finished(int64_t frame) const {
  // The frame must lie past the last event: a tap at 5 releases at 6, so the script is finished
  // from frame 7 on. An empty script is finished at once.
  return std::all_of(events_.begin(), events_.end(), [frame](const InputEvent& e) { return e.frame < frame; });
}

const InputSnapshot& Input::Snapshot() {
  // Static, because callers get a reference that has to stay valid when there is no World; they
  // then read zeros and empty lists.
  static const InputSnapshot kEmpty;
  World* w = World::Current();
  return w ? w->GetInput() : kEmpty;
}

bool Input::PointerPressed() { return Snapshot().pointerPressed; }
bool Input::PointerReleased() { return Snapshot().pointerReleased; }
bool Input::PointerHeld() { return Snapshot().pointerHeld; }
Vector2 Input::PointerPosition() { return Snapshot().pointerPosition; }
int Input::ScreenWidth() { return Snapshot().screenWidth; }
int Input::ScreenHeight() { return Snapshot().screenHeight; }
const std::vector<Touch>& Input::Touches() { return Snapshot().touches; }
bool Input::KeyDown(Key key) { return Snapshot().KeyDown(key); }
bool Input::BackKeyDown() { return Snapshot().BackKeyDown(); }

const std::vector<FrameInputEvent>& Input::Events() { return Snapshot().events; }

bool Input::IsPointerOverUi(int64_t fingerId) {
  const InputSnapshot& s = Snapshot();
  World* w = World::Current();
  // Without a query, overUi answers whatever fingerId was passed.
  if (!w || !w->PointerOverUiQuery()) return s.overUi;
  const auto& query = w->PointerOverUiQuery();
  // Any negative id means the primary pointer. Other ids are looked up among the touches, and an
  // unlisted finger counts as not over the UI.
  if (fingerId < 0) return query(s.pointerPosition);
  for (const auto& t : s.touches)
    if (t.fingerId == fingerId) return query(t.position);
  return false;
}

void Input::SetPointerOverUiQuery(std::function<bool(Vector2)> query) {
  // The query belongs to the World that is current now; with none it is dropped, not kept for a
  // later one.
  if (World* w = World::Current()) w->SetPointerOverUiQuery(std::move(query));
}

}  // namespace Scenara::Runtime
