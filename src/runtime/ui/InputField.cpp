/*
 * Edits a line or block of text held as UTF-32 characters, with a caret and a selection anchor
 * that index into it. Selecting the object gives the field focus through OnSelect; while focused,
 * Update feeds the frame's text and key events to Insert and HandleKey, and pointer events move
 * the caret through CharacterAt. Edits pass through Changed, which redraws and then tells the
 * listeners, while UpdateVisuals mirrors the state into the text component, placeholder, caret and
 * selection boxes. Both indices must stay between 0 and the text's length, since the erase and
 * insert calls use them unchecked. Focus ends in OnDeselect, which reports the end of the edit.
 */
#include "runtime/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/core/Utf8.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Clipboard.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UiFactory.h"

namespace Scenara::Runtime::UI {

using Utf8::FromUtf32;
using Utf8::ToUtf32;

namespace {
// False in a run without SDL video, where the SDL text input and modifier calls must be skipped.
bool SdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
double Now(const Component& c) { return c.GetWorld() ? c.GetWorld()->GetTime().unscaledTime : 0.0; }
}  // namespace

InputField::InputField(const InputField& other)
    : ClonableComponent(other),
      text_(other.text_),
      limit_(other.limit_),
      multiLine_(other.multiLine_),
      filter_(other.filter_),
      textComponent_(other.textComponent_.CopyFor(other.GetObject())),
      placeholder_(other.placeholder_.CopyFor(other.GetObject())),
      selectionColor_(other.selectionColor_),
      caretColor_(other.caretColor_) {}

std::string InputField::GetText() const { return FromUtf32(text_); }

std::shared_ptr<Text> InputField::TextComponent() const { return textComponent_.Get(GetObject()); }

void InputField::SetTextComponent(const std::shared_ptr<Text>& text) {
  textComponent_ = text;
  // Tags the user types must show as plain characters, and the generator's source indices must
  // match positions in text_.
  if (text) text->SetRichText(false);
  UpdateVisuals();
}

void InputField::SetPlaceholder(const std::shared_ptr<Graphic>& placeholder) {
  placeholder_ = placeholder;
  UpdateVisuals();
}

void InputField::SetCharacterLimit(int limit) {
  // Zero, or a negative value turned into zero, means no limit.
  limit_ = std::max(0, limit);
  if (limit_ > 0 && static_cast<int>(text_.size()) > limit_) {
    text_.resize(static_cast<size_t>(limit_));
    // With a new limit of 5, eight characters are cut to five and a caret at 7 moves to 5, so
    // neither index points past the end.
    caret_ = std::min(caret_, limit_);
    anchor_ = std::min(anchor_, limit_);
    Changed();
  }
}

// Sets the whole text and puts the caret at its end. Listeners are told when notify is set and the
// text, after line breaks and excess length are removed, really differs. Unlike Insert, it does
// not run filter_.
void InputField::Replace(const std::string& utf8, bool notify) {
  std::u32string next = ToUtf32(utf8);
  if (!multiLine_) next.erase(std::remove_if(next.begin(), next.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; }), next.end());
  if (limit_ > 0 && static_cast<int>(next.size()) > limit_) next.resize(static_cast<size_t>(limit_));
  const bool changed = next != text_;
  text_ = std::move(next);
  caret_ = anchor_ = static_cast<int>(text_.size());
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Invoke(GetText());
}

void InputField::Changed() {
  UpdateVisuals();
  onValueChanged_.Invoke(GetText());
}

void InputField::SetSelection(int anchor, int caret) {
  const int n = static_cast<int>(text_.size());
  // Clamping here lets callers pass positions one step outside the text, as the arrow keys do at
  // either end.
  anchor_ = std::clamp(anchor, 0, n);
  caret_ = std::clamp(caret, 0, n);
  // Restarts the blink, so the caret is visible right after it moves.
  blinkStart_ = Now(*this);
  UpdateVisuals();
}

std::string InputField::SelectedText() const {
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  return FromUtf32(text_.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void InputField::DeleteSelection() {
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  // Leaves the display and the listeners alone; callers follow up with Changed once their edit is
  // complete.
  text_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  caret_ = anchor_ = a;
}

// Common path of typing, pasting and the Return key, so the limit and the filter hold for all
// three. Listeners hear of one change for the whole string. With a limit of 5, "xy" typed at
// position 2 of "abcd" gives "abxcd" with the caret at 3.
void InputField::Insert(const std::u32string& typed) {
  bool changed = false;
  // The selection goes first, so the room it frees counts towards the limit.
  if (HasSelection()) {
    DeleteSelection();
    changed = true;
  }
  for (char32_t c : typed) {
    if (c == U'\r') c = U'\n';
    if (c == U'\n' && !multiLine_) continue;
    if (c < 0x20 && c != U'\n' && c != U'\t') continue;
    if (limit_ > 0 && static_cast<int>(text_.size()) >= limit_) break;
    // The filter sees the text as built so far and may swap the character, or drop it by returning
    // 0.
    if (filter_) c = filter_(text_, caret_, c);
    if (c == 0) continue;
    text_.insert(text_.begin() + caret_, c);
    ++caret_;
    changed = true;
  }
  // Only the caret moved in the loop; without this the new characters would end up selected.
  anchor_ = caret_;
  blinkStart_ = Now(*this);
  if (changed) Changed();
  else UpdateVisuals();
}

void InputField::Type(const std::string& utf8) { Insert(ToUtf32(utf8)); }

void InputField::Copy() {
  if (HasSelection()) Clipboard::SetText(SelectedText());
}

void InputField::Cut() {
  if (!HasSelection()) return;
  Clipboard::SetText(SelectedText());
  DeleteSelection();
  Changed();
}

void InputField::Paste() { Insert(ToUtf32(Clipboard::GetText())); }

void InputField::Activate() {
  if (!GetObject() || !IsInteractable()) return;
  if (World* w = GetWorld()) EventSystem::Of(*w).SetSelected(GetObject());
  // Covers a field without a world, or a selection that did not lead to OnSelect. When SetSelected
  // already gave focus, it is not given twice.
  if (!focused_) OnSelect();
}

void InputField::Deactivate() {
  if (World* w = GetWorld(); w && EventSystem::Of(*w).Selected() == GetObject()) {
    EventSystem::Of(*w).SetSelected(nullptr);  // calls OnDeselect
    return;
  }
  // Reached when there is no world or another object is selected, so focus still ends.
  if (focused_) OnDeselect();
}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  blinkStart_ = Now(*this);
  if (SdlVideo()) SDL_StartTextInput();
  UpdateVisuals();
}

void InputField::OnDeselect() {
  // Makes the end of an edit reported once per focus, however many paths lead here.
  if (!focused_) return;
  focused_ = false;
  anchor_ = caret_;
  UpdateVisuals();
  onEndEdit_.Invoke(GetText());
}

void InputField::OnDisable() {
  // Runs before the base class disables itself, so a field switched off during editing still
  // reports its end and removes its caret.
  if (focused_) Deactivate();
  Selectable::OnDisable();
}

// Maps a pointer position to a caret index from 0 to the text's length. If there is no text
// component or the point can't be converted, the caret stays where it is.
int InputField::CharacterAt(const PointerEventData& e) {
  auto text = TextComponent();
  Vector2 local;
  if (!text || !e.LocalPoint(*text->GetObject(), local)) return caret_;
  const TextGenerator& g = text->Generator();
  const auto& chars = g.Characters();
  const auto& lines = g.Lines();
  if (chars.empty()) return 0;
  // Starts at the last line, so a point below the text lands there. The loop takes the first line
  // whose bottom edge is below the point, so a point above the text gets the first line.
  int line = static_cast<int>(lines.size()) - 1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (local.y > lines[i].topY - lines[i].height) {
      line = static_cast<int>(i);
      break;
    }
  int result = -1;
  for (const auto& c : chars) {
    if (c.line != line) continue;
    // The middle of a character decides the side: with x = 10 and width 8, a point at 13 falls
    // before it and one at 15 after it.
    if (local.x < c.cursorPos.x + c.charWidth * 0.5f) return c.sourceIndex;
    result = c.sourceIndex + 1;
  }
  return result < 0 ? static_cast<int>(text_.size()) : std::min(result, static_cast<int>(text_.size()));
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  const int at = CharacterAt(e);
  SetSelection(at, at);
}

// Nothing to prepare: the press has already put the anchor where the drag starts.
void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& e) {
  if (!focused_) return;
  SetSelection(anchor_, CharacterAt(e));
}

void InputField::HandleKey(Key key, bool shortcut) {
  const int n = static_cast<int>(text_.size());
  switch (key) {
    case Key::Backspace:
      // Backspace steps the caret back and then erases there: "abc" with the caret at 2 becomes
      // "ac" with the caret at 1. A selection is removed instead of a single character.
      if (HasSelection()) DeleteSelection(), Changed();
      else if (caret_ > 0) text_.erase(static_cast<size_t>(--caret_), 1), anchor_ = caret_, Changed();
      break;
    case Key::Delete:
      if (HasSelection()) DeleteSelection(), Changed();
      else if (caret_ < n) text_.erase(static_cast<size_t>(caret_), 1), Changed();
      break;
    // With a selection, the arrow drops it and goes to its near edge: for 2 to 5, Left gives 2 and
    // Right gives 5. Without one the caret moves a step.
    case Key::Left: SetSelection(HasSelection() ? std::min(anchor_, caret_) : caret_ - 1, HasSelection() ? std::min(anchor_, caret_) : caret_ - 1); break;
    case Key::Right: SetSelection(HasSelection() ? std::max(anchor_, caret_) : caret_ + 1, HasSelection() ? std::max(anchor_, caret_) : caret_ + 1); break;
    case Key::Home: SetSelection(0, 0); break;
    case Key::End: SetSelection(n, n); break;
    case Key::Return:
      if (multiLine_) Insert(U"\n");
      else Deactivate();
      break;
    case Key::Escape: Deactivate(); break;
    // The letter keys act just as shortcuts; the letters themselves arrive as Text events.
    case Key::A: if (shortcut) SelectAll(); break;
    case Key::C: if (shortcut) Copy(); break;
    case Key::X: if (shortcut) Cut(); break;
    case Key::V: if (shortcut) Paste(); break;
    default: break;
  }
}

void InputField::Update() {
  if (!focused_ || !GetWorld()) return;
  // A copy, so listeners called by the edits below can't alter the list during the loop.
  const auto events = GetWorld()->GetInput().events;
  bool typedText = false;
  for (const auto& e : events)
    if (e.type == FrameInputEvent::Type::Text) typedText = true;
  // Without SDL video there is no modifier state to ask, so a key in a frame with no text event
  // counts as a shortcut.
  const bool modifier = SdlVideo() ? (SDL_GetModState() & (KMOD_CTRL | KMOD_GUI)) != 0 : !typedText;
  for (const auto& e : events) {
    // Return or Escape may have ended the edit partway through the frame; the remaining events are
    // then not applied.
    if (!focused_) break;
    if (e.type == FrameInputEvent::Type::Text) {
      // While Ctrl or the GUI key is held under SDL, text is ignored, so a shortcut does not also
      // type its letter.
      if (!(SdlVideo() && modifier)) Type(e.text);
    } else if (e.type == FrameInputEvent::Type::KeyDown) {
      HandleKey(e.key, modifier);
    }
  }
  // Repeated each frame because the caret's blinking depends on the time.
  if (focused_) UpdateVisuals();
}

// Brings the display in line with the text, focus, caret and selection. Caret and selection
// objects exist only while focused; they are reused between calls and destroyed when focus is
// gone.
void InputField::UpdateVisuals() {
  auto text = TextComponent();
  if (auto placeholder = placeholder_.Get(GetObject())) placeholder->SetEnabled(text_.empty());
  if (!text || !text->GetObject()) return;
  text->SetRichText(false);
  text->SetText(FromUtf32(text_));
  Object& textObject = *text->GetObject();
  auto caretObject = caretObject_.Lock();
  std::vector<std::shared_ptr<Object>> selections;
  for (const auto& h : selectionObjects_)
    if (auto o = h.Lock()) selections.push_back(o);
  if (!focused_) {
    if (caretObject) caretObject->Destroy();
    for (auto& s : selections) s->Destroy();
    caretObject_.Reset();
    selectionObjects_.clear();
    return;
  }
  // Read after SetText, so the character and line positions belong to the current text.
  const TextGenerator& g = text->Generator();
  const auto& chars = g.Characters();
  const auto& lines = g.Lines();
  const RectTransform& tr = *textObject.GetRectTransform();
  const LayoutRect& r = tr.Rect();
  // Empty text may have no lines to measure, so the height is estimated: a font size of 20 gives
  // 24.
  const float lineHeight = lines.empty() ? text->FontSize() * 1.2f : lines.front().height;
  // Where the caret goes: before the character at its index, or after the last one.
  auto caretAt = [&](int index, float& x, float& top, float& height) {
    height = lineHeight;
    top = lines.empty() ? r.y + r.height * 0.5f + lineHeight * 0.5f : lines.front().topY;
    // The remainder picks the column: 0 starts at the left edge, 1 in the middle, 2 at the right.
    // An alignment value of 4 gives 1, the middle.
    const int a = static_cast<int>(text->Alignment()) % 3;
    x = a == 0 ? r.x + 1 : (a == 1 ? r.x + r.width * 0.5f : r.x + r.width - 1);
    const TextCharInfo* before = nullptr;
    for (const auto& c : chars) {
      if (c.sourceIndex == index) {
        x = c.cursorPos.x;
        if (c.line >= 0 && static_cast<size_t>(c.line) < lines.size()) top = lines[c.line].topY, height = lines[c.line].height;
        return;
      }
      if (c.sourceIndex < index) before = &c;
    }
    // No character has this index, as with the caret at 3 in "abc", so it goes to the right edge
    // of the last character before it.
    if (before) {
      x = before->cursorPos.x + before->charWidth;
      if (before->line >= 0 && static_cast<size_t>(before->line) < lines.size())
        top = lines[before->line].topY, height = lines[before->line].height;
    }
  };
  auto placeLike = [&](Object& o, float x, float top, float w, float h) {
    RectTransform& rt = o.UseRectTransform();
    // Anchoring to the text's pivot, the origin of its rect space, and using a top-left pivot lets
    // x and top be the text's own coordinates.
    rt.SetAnchors(tr.Pivot(), tr.Pivot());
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, top});
  };
  // The caret, over the text.
  if (!caretObject) {
    caretObject = CreateUiObject("Caret", &textObject);
    caretObject->SetHiddenFromHierarchy(true);
    auto image = caretObject->AddComponent<Image>();
    // Otherwise the caret's image could take the pointer in place of the field.
    image->SetRaycastTarget(false);
    caretObject_ = caretObject->GetHandle();
  }
  float x = 0, top = 0, height = 0;
  caretAt(caret_, x, top, height);
  placeLike(*caretObject, x, top, 2, height);
  // On for the first half of each second: 1.2 seconds after the last restart it shows, at 1.7 it
  // does not.
  const bool on = std::fmod(Now(*this) - blinkStart_, 1.0) < 0.5;
  if (auto image = caretObject->GetComponent<Image>()) {
    image->SetColor(caretColor_);
    if (image->IsEnabled() != (on && !HasSelection())) image->SetEnabled(on && !HasSelection());
  }
  // The selection, one box per line, behind the text.
  std::vector<std::pair<float, float>> spans;  // per line: x from, x to
  // Runs parallel to spans: entry i is the line that span i lies on.
  std::vector<int> spanLines;
  if (HasSelection()) {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    for (const auto& c : chars) {
      // The range excludes its end, so a selection from 2 to 5 covers characters 2, 3 and 4.
      if (c.sourceIndex < a || c.sourceIndex >= b) continue;
      auto it = std::find(spanLines.begin(), spanLines.end(), c.line);
      if (it == spanLines.end()) {
        spanLines.push_back(c.line);
        spans.push_back({c.cursorPos.x, c.cursorPos.x + c.charWidth});
      } else {
        auto& s = spans[static_cast<size_t>(it - spanLines.begin())];
        s.first = std::min(s.first, c.cursorPos.x);
        s.second = std::max(s.second, c.cursorPos.x + c.charWidth);
      }
    }
  }
  Object* parent = textObject.ParentRaw();
  // Matches the number of objects to the spans. Since it never ends up larger, the indexing of
  // spans and spanLines below stays in range; with no parent it can be smaller.
  while (selections.size() > spans.size()) {
    selections.back()->Destroy();
    selections.pop_back();
  }
  while (selections.size() < spans.size() && parent) {
    auto o = CreateUiObject("Selection", parent);
    o->SetHiddenFromHierarchy(true);
    // Taking the text's place among its siblings puts the box before it, and so behind it.
    o->SetSiblingIndex(textObject.SiblingIndex());
    selections.push_back(o);
  }
  selectionObjects_.clear();
  for (size_t i = 0; i < selections.size(); ++i) {
    Object& o = *selections[i];
    // Same placement as the text, so the text's coordinates hold for its child.
    const int line = spanLines[i];
    const float lineTop = line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[line].topY : top;
    const float lineH = line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[line].height : height;
    RectTransform& rt = o.UseRectTransform();
    rt.CopyPlacement(tr);
    rt.SetLocalScale(tr.LocalScale());
    // The outer object copies the text's placement and the coloured box is its child, made once
    // and then reused.
    if (o.ChildCount() == 0) {
      auto box = CreateUiObject("Box", &o);
      box->AddComponent<Image>()->SetRaycastTarget(false);
    }
    auto box = o.Child(0);
    if (auto image = box->GetComponent<Image>()) image->SetColor(selectionColor_);
    placeLike(*box, spans[i].first, lineTop, spans[i].second - spans[i].first, lineH);
    selectionObjects_.push_back(o.GetHandle());
  }
  // Comes last because it reads the caret's placement set above.
  UpdateImeRect();
}

// Tells SDL where the caret is on screen, so an input method can show its window beside it. Does
// nothing without SDL video, focus, a caret or a canvas.
void InputField::UpdateImeRect() {
  if (!SdlVideo() || !focused_) return;
  auto caretObject = caretObject_.Lock();
  Canvas* canvas = nullptr;
  for (Object* o = GetObject(); o; o = o->ParentRaw())
    if (auto c = o->GetComponent<Canvas>()) canvas = c.get();
  if (!caretObject || !canvas) return;
  const RectTransform* rt = caretObject->GetRectTransform();
  Vector2 lo, hi;
  const Affine2D place = canvas->CanvasPlacement(*caretObject);
  if (!canvas->CanvasToScreen(place.Apply(rt->Rect().Min()), lo) || !canvas->CanvasToScreen(place.Apply(rt->Rect().Max()), hi))
    return;
  // SDL wants window coordinates, origin at the top left.
  const int screenHeight = Input::ScreenHeight();
  // The y axis is flipped, so the rectangle starts at the caret's upper edge: hi.y = 300 on a 1080
  // high screen gives 780. Width and height are at least 1.
  SDL_Rect ime{static_cast<int>(lo.x), screenHeight - static_cast<int>(hi.y), std::max(1, static_cast<int>(hi.x - lo.x)),
               std::max(1, static_cast<int>(hi.y - lo.y))};
  SDL_SetTextInputRect(&ime);
}

}  // namespace Scenara::Runtime::UI
