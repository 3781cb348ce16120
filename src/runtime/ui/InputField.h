#pragma once
// A one-line (or multi-line) text entry: a press focuses it and puts the caret under the pointer,
// dragging selects; while focused it takes the frame's text input events (SDL2's text input, so an
// IME or a non-Latin keyboard types what it composes) and keys: Backspace, Delete, Left, Right,
// Home, End (with the selection collapsed or extended), Return (ends editing on one line, breaks
// the line otherwise), Escape (ends editing), and the shortcuts A (select all), C (copy), X (cut),
// V (paste) through the Clipboard. A shortcut is a key with Ctrl (or the platform key) held; a
// host that does not report modifiers (headless scripts) counts a letter key that typed no text.
// Typed and pasted text passes the per-character filter (which may refuse or replace each
// character) and the character limit (in characters; 0: none); line breaks never enter a one-line
// field; each bad UTF-8 subsequence becomes one U+FFFD (Runtime::Utf8), which the filter may refuse
// like any character. The text label shows the text (rich text off), the
// placeholder shows while it is empty; the caret blinks; the selection is highlighted behind the
// text. Main thread.
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Input.h"
#include "runtime/gfx/Color.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/UiEvent.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {

class Graphic;
class Image;
class Text;

class InputField : public ClonableComponent<InputField, Selectable>,
                   public ISelectHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
 public:
  // Given the text so far, the insertion point (characters) and the typed character: the character
  // to insert, or 0 to refuse it.
  using Filter = std::function<char32_t(const std::u32string& text, int position, char32_t c)>;

  InputField() = default;
  InputField(const InputField& other);

  std::string GetText() const;
  // Replaces the text (limit and line rule applied, filter not); the caret goes to the end.
  void SetText(const std::string& utf8) { Replace(utf8, true); }
  void SetTextWithoutNotify(const std::string& utf8) { Replace(utf8, false); }
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);
  void SetFilter(Filter filter) { filter_ = std::move(filter); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on) { multiLine_ = on; }
  void SetTextComponent(const std::shared_ptr<Text>& text);
  std::shared_ptr<Text> TextComponent() const;
  void SetPlaceholder(const std::shared_ptr<Graphic>& placeholder);
  void SetSelectionColor(const Color& c) { selectionColor_ = c; }
  void SetCaretColor(const Color& c) { caretColor_ = c; }

  UiEvent<std::string>& OnValueChanged() { return onValueChanged_; }
  UiEvent<std::string>& OnEndEdit() { return onEndEdit_; }

  bool IsFocused() const { return focused_; }
  // Focus (selects it in the event system) and end editing.
  void Activate();
  void Deactivate();
  // Caret and selection in characters: the selection runs between the anchor and the caret.
  int CaretPosition() const { return caret_; }
  int SelectionAnchor() const { return anchor_; }
  void SetSelection(int anchor, int caret);
  void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }
  std::string SelectedText() const;
  void Copy();
  void Cut();
  void Paste();
  // Types text at the caret as the keyboard would (filter and limit apply).
  void Type(const std::string& utf8);

  void OnSelect() override;
  void OnDeselect() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Replace(const std::string& utf8, bool notify);
  void Insert(const std::u32string& text);
  void DeleteSelection();
  void Changed();
  void HandleKey(Key key, bool shortcut);
  int CharacterAt(const PointerEventData& e);
  void UpdateVisuals();
  void UpdateImeRect();
  bool HasSelection() const { return anchor_ != caret_; }

  std::u32string text_;
  int limit_ = 0;
  bool multiLine_ = false;
  Filter filter_;
  UiRef<Text> textComponent_;
  UiRef<Graphic> placeholder_;
  Color selectionColor_{0.66f, 0.81f, 1.0f, 0.75f};
  Color caretColor_{0.1f, 0.1f, 0.1f, 1};
  int caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  double blinkStart_ = 0;
  ObjectHandle caretObject_;
  std::vector<ObjectHandle> selectionObjects_;
  UiEvent<std::string> onValueChanged_, onEndEdit_;
};

}  // namespace Scenara::Runtime::UI
