#pragma once
// The backlog panel: the dialogue read so far as a scrolling list of lines, opened by the in-game
// view with the host's backlog text. Style tags (<i>, <b>, <size…>, <color…> and their closing
// tags) are removed, then DynamicVScrollText splits the text into display lines that fit its
// width (N characters, N = the view's width over the advance of 'T' in the row font) and shows
// them as pooled rows; all rows share the largest font size at which every visible row fits.
// Opening scrolls to the newest lines.
//
// Line splitting follows the pattern \s*(.{1,N})(?=\s|$): breaks at white space, drops the white
// space between lines, line feeds break lines. Two cases differ from the bare pattern, so that no
// text is lost and nothing throws: a view too narrow for one character (N below 1) shows the
// whole text as one line, and a word longer than N characters is cut into lines of N characters
// (the pattern alone would keep only its last N).
// Owned by their objects in the in-game view; main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {
class Scrollbar;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::UI {

class DynamicVScrollText;

// One row of the backlog.
class DynamicScrollTextItem : public Runtime::ClonableComponent<DynamicScrollTextItem> {
 public:
  DynamicScrollTextItem() = default;
  DynamicScrollTextItem(const DynamicScrollTextItem& other);

  Runtime::UI::UiRef<Runtime::UI::Text> _text;
  std::shared_ptr<Runtime::UI::Text> Label() const;
  // Shows the view's line at index (unless it already shows exactly that text).
  void UpdateItem(int index, const DynamicVScrollText& view);
};

class DynamicVScrollText : public Runtime::ClonableComponent<DynamicVScrollText, Runtime::UI::RecyclingList> {
 public:
  DynamicVScrollText() = default;

  // Splits the text into lines for the view's width and shows them.
  void Load(const std::string& text);
  const std::string& LoadedText() const { return text_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Characters per line of the view (0: too narrow, or the row font has no 'T').
  int CharsPerLine();

  // The split itself, for a line length of n characters (code points).
  static std::vector<std::string> SplitLines(std::string_view text, int n);

 protected:
  void FillRow(Runtime::Object& row, int index) override;

 private:
  std::string text_;
  std::vector<std::string> lines_;
  float tAdvance_ = -1;  // measured once
};

class BacklogUI : public Runtime::ClonableComponent<BacklogUI> {
 public:
  BacklogUI() = default;
  BacklogUI(const BacklogUI& other);

  Runtime::UI::UiRef<DynamicVScrollText> _scrollView;
  Runtime::UI::UiRef<Runtime::UI::Scrollbar> _scrollbar;
  std::function<void()> onClose;

  // Shows (and scrolls to the end) or hides the panel; hiding runs onClose.
  void SetVisible(bool visible);
  bool IsVisible() const;
  void SetText(const std::optional<std::string>& text);
  // The close button: hides the panel and runs onClose.
  void OnClose();
  // Scrolls to the newest lines once the rows are laid out (over the next frame).
  void UpdateContent();
  static std::string StripStyleTags(const std::string& text);

  std::shared_ptr<DynamicVScrollText> ScrollView() const { return _scrollView.Get(GetObject()); }
  bool Started() const { return started_; }

 protected:
  void Start() override;

 private:
  Runtime::Routine ScrollNextFrame();
  void FitFontSize();

  bool started_ = false;
  std::optional<std::string> pendingText_;
  Runtime::RoutineHandle scroll_;
};

}  // namespace Scenara::Player::UI
