#pragma once
// The input of one frame, taken by the host before the frame's updates, in two forms:
// - a snapshot: the primary pointer (mouse or first finger) pressed / released this frame and its
//   position in pixels with the origin at the bottom left, screen size, touches, keys that went
//   down or up this frame, text typed, and whether a pointer is over a UI element;
// - the events of the frame in arrival order: pointer down, move and up per pointer id (-1 the
//   mouse, else the finger id), key down and up, text input and scroll (FrameInputEvent).
// Both come from the same host events (the SDL host's, or a headless InputScript's), fed through
// an InputCollector. Whether a pointer is over the UI is answered through one seam, the World's
// pointer-over-UI query, which the UI layer's raycast installs.
// Input:: reads the snapshot of World::Current(). Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Vector2.h"

namespace Scenara::Runtime {

enum class Key : uint16_t {
  Unknown = 0,
  Escape,  // also the back key
  Space,
  Return,
  Backspace,
  Tab,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  F1,
  F12,
  A, C, V, X, Z,  // shortcuts (copy, paste, ...)
  Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // since the previous frame
};

// One input event of a frame. Pointer events: pointerId -1 is the mouse, any other value a
// finger; position in pixels, origin bottom left. Scroll: wheel steps (positive away from the
// user) at the mouse position.
struct FrameInputEvent {
  enum class Type : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Scroll };
  Type type = Type::PointerMove;
  int64_t pointerId = -1;
  Vector2 position;
  Key key = Key::Unknown;
  std::string text;     // Text: UTF-8
  float scroll = 0.0f;  // Scroll
  bool canceled = false;  // PointerUp: the touch was cancelled, not lifted
};

struct InputSnapshot {
  // Events beyond this many in one frame are dropped (the snapshot still follows them).
  static constexpr size_t kMaxEventsPerFrame = 1024;

  int screenWidth = 0;
  int screenHeight = 0;
  bool pointerPressed = false;   // went down this frame
  bool pointerReleased = false;  // went up this frame
  bool pointerHeld = false;
  Vector2 pointerPosition;       // pixels, origin bottom left
  float scrollDelta = 0.0f;      // wheel steps this frame, positive away from the user
  std::vector<Touch> touches;
  std::vector<Key> keysDown;     // went down this frame
  std::vector<Key> keysUp;       // went up this frame
  std::vector<Key> keysHeld;
  std::string text;              // UTF-8 typed this frame
  bool overUi = false;           // for the primary pointer, when no pointer-over-UI query is installed
  std::vector<FrameInputEvent> events;  // this frame's, in arrival order

  bool KeyDown(Key k) const;
  bool KeyUp(Key k) const;
  bool KeyHeld(Key k) const;
  bool BackKeyDown() const { return KeyDown(Key::Escape); }
};

// Turns host events into per-frame snapshots. The host calls BeginFrame(), then feeds the
// frame's events, then the world takes Snapshot(). Coordinates given to it are already bottom-left.
class InputCollector {
 public:
  void SetScreenSize(int width, int height);
  void BeginFrame();
  void PointerDown(Vector2 position);
  void PointerUp(Vector2 position);
  void PointerMove(Vector2 position);
  void Scroll(float steps);
  void KeyPressed(Key key);
  void KeyReleased(Key key);
  void TextTyped(const std::string& utf8);
  void TouchDown(int64_t finger, Vector2 position);
  void TouchMove(int64_t finger, Vector2 position);
  void TouchUp(int64_t finger, Vector2 position, bool canceled = false);
  const InputSnapshot& Snapshot() const { return snapshot_; }

 private:
  void Push(FrameInputEvent e);
  InputSnapshot snapshot_;
};

// One scripted event; frame is the 1-based frame at whose start it is applied.
struct InputEvent {
  enum class Kind { PointerDown, PointerUp, PointerMove, Tap, KeyDown, KeyUp, KeyTap, Text, TouchDown, TouchMove, TouchUp, Scroll };
  int64_t frame = 1;
  Kind kind = Kind::Tap;
  Vector2 position;
  Key key = Key::Unknown;
  int64_t finger = 0;
  std::string text;
  float amount = 0.0f;
};

// Scripted input for the headless host: events by frame. A Tap presses this frame and releases
// the next; KeyTap likewise for a key.
class InputScript {
 public:
  InputScript& Add(InputEvent e);
  InputScript& Tap(int64_t frame, Vector2 position);
  InputScript& KeyTap(int64_t frame, Key key);
  InputScript& Text(int64_t frame, std::string text);
  // Applies the events of this frame (and the releases due from last frame's taps).
  void Apply(int64_t frame, InputCollector& input);
  bool Finished(int64_t frame) const;
  const std::vector<InputEvent>& Events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
};

class Input {
 public:
  static const InputSnapshot& Snapshot();
  static bool PointerPressed();
  static bool PointerReleased();
  static bool PointerHeld();
  static Vector2 PointerPosition();
  static int ScreenWidth();
  static int ScreenHeight();
  static const std::vector<Touch>& Touches();
  static bool KeyDown(Key key);
  static bool BackKeyDown();
  static const std::vector<FrameInputEvent>& Events();
  // Asks the current World's pointer-over-UI query (World::SetPointerOverUiQuery) whether the
  // pointer is over a UI element; without one the snapshot's overUi flag answers. fingerId -1 is
  // the primary pointer.
  static bool IsPointerOverUi(int64_t fingerId = -1);
  // World::Current()->SetPointerOverUiQuery(query); nothing without a world.
  static void SetPointerOverUiQuery(std::function<bool(Vector2 position)> query);
};

}  // namespace Scenara::Runtime
