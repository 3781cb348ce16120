/*
 * Turns the backlog text into rows of a recycling list and scrolls to the newest ones.
 * BacklogUI::SetText strips the style tags and passes the text to DynamicVScrollText::Load, which
 * works out the characters per line, splits the text and sets the row count; FillRow then has a
 * row's item copy its line out of Lines(). A text that arrives before Start is held until Start
 * runs. The scroll is a routine that ends a frame later, while the common font size is fitted
 * within SetText itself.
 */
#include "ui/ingame/BacklogUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Utf8.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

namespace {

// One code point of the text (a bad byte sequence counts as one, as the decoder reads it).
struct Char {
  // Byte offset and byte length: the splitter counts in Chars but cuts the text in bytes.
  size_t at = 0, size = 1;
  bool space = false, lineFeed = false;
};

// White space as the pattern's \s knows it: tab to carriage return, space, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<Char> Chars(std::string_view text) {
  std::vector<Char> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8::Step step = Utf8::Decode(text, i);
    Char c;
    c.at = i;
    // At least one byte is consumed, or the loop would not end on a step of length 0.
    c.size = step.length > 0 ? step.length : 1;
    // An invalid sequence is neither a line feed nor white space, so it stays in a line like any
    // other character.
    c.lineFeed = step.valid && step.codePoint == U'\n';
    c.space = step.valid && IsSpace(step.codePoint);
    out.push_back(c);
    i += c.size;
  }
  return out;
}

void SetActive(Object* o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

}  // namespace

// --- DynamicScrollTextItem ---

DynamicScrollTextItem::DynamicScrollTextItem(const DynamicScrollTextItem& other)
    : ClonableComponent(other), _text(other._text.CopyFor(other.GetObject())) {}

std::shared_ptr<RUI::Text> DynamicScrollTextItem::Label() const { return _text.Get(GetObject()); }

void DynamicScrollTextItem::UpdateItem(int index, const DynamicVScrollText& view) {
  const auto& lines = view.Lines();
  // A row whose index lies outside the lines keeps the text it has.
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) return;
  auto label = Label();
  if (label && label->GetText() != lines[static_cast<size_t>(index)]) label->SetText(lines[static_cast<size_t>(index)]);
}

// --- DynamicVScrollText ---

std::vector<std::string> DynamicVScrollText::SplitLines(std::string_view text, int n) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  if (n < 1) {
    lines.emplace_back(text);
    return lines;
  }
  const std::vector<Char> c = Chars(text);
  const size_t count = c.size();
  const auto piece = [&](size_t from, size_t len) {
    const size_t begin = c[from].at;
    // A piece that reaches the last character has no following Char to take its end from, so it
    // ends with the text.
    const size_t end = from + len < count ? c[from + len].at : text.size();
    return std::string(text.substr(begin, end - begin));
  };
  const size_t limit = static_cast<size_t>(n);
  size_t pos = 0;
  while (pos < count) {
    // With n = 7, "hello big world" first takes the run "hello b" and shortens it until white
    // space follows, giving "hello"; the next rounds skip the space and give "big" and "world".
    // Blank lines between paragraphs are skipped in the same way, so "a", two line feeds and "b"
    // make two lines.
    size_t ws = 0;
    while (pos + ws < count && c[pos + ws].space) ++ws;
    bool matched = false;
    // \s* gives back white space one character at a time until (.{1,N})(?=\s|$) fits.
    for (size_t k = ws + 1; k-- > 0 && !matched;) {
      const size_t q = pos + k;
      size_t run = 0;
      while (q + run < count && run < limit && !c[q + run].lineFeed) ++run;
      for (size_t len = run; len >= 1; --len) {
        const size_t end = q + len;
        if (end == count || c[end].space) {
          lines.push_back(piece(q, len));
          pos = end;
          matched = true;
          break;
        }
      }
      // Cuts only at the first try, with all leading white space skipped, so a cut piece starts
      // with the word itself. With n = 3, "abcdefgh" becomes "abc", "def" and "gh".
      if (!matched && k == ws && q < count && run == limit) {
        // A word longer than a line: its first N characters make a line, the rest goes on.
        lines.push_back(piece(q, limit));
        pos = q + limit;
        matched = true;
      }
    }
    // Reached only when nothing but line feeds is left; they are stepped over without making a
    // line. Other trailing white space does match and gives a line of its own.
    if (!matched) ++pos;
  }
  return lines;
}

int DynamicVScrollText::CharsPerLine() {
  Object* o = GetObject();
  const RectTransform* rt = o ? o->GetRectTransform() : nullptr;
  // Negative means not measured yet. A failed measurement is stored as 0, so the search and the
  // warning do not repeat on every load.
  if (tAdvance_ < 0) {
    tAdvance_ = 0;
    // The row font at the row size: the first row label there is (a live row or the template's).
    std::shared_ptr<RUI::Text> label;
    if (o) label = o->GetComponentInChildren<RUI::Text>(true);
    if (label) tAdvance_ = label->CharacterAdvance(U'T', label->FontSize());
    if (!(tAdvance_ > 0)) {
      tAdvance_ = 0;
      Log::Warning("DynamicVScrollText: the row font has no 'T'; the backlog shows one line per paragraph");
    }
  }
  if (!rt || !(tAdvance_ > 0)) return 0;
  // A width of 300.7 and an advance of 14 give 300 / 14 = 21.4, so 21 characters. The upper bound
  // keeps the cast to int in range.
  const double chars = std::floor(rt->Size().x) / tAdvance_;
  return chars >= 1 ? static_cast<int>(std::min(chars, 1e6)) : 0;
}

void DynamicVScrollText::Load(const std::string& text) {
  text_ = text;
  // The lines have to be in place before the row count changes, because FillRow reads them.
  lines_ = SplitLines(text, CharsPerLine());
  SetRowCount(static_cast<int>(lines_.size()));
  Refresh();
}

void DynamicVScrollText::FillRow(Object& row, int index) {
  if (auto item = row.GetComponent<DynamicScrollTextItem>()) item->UpdateItem(index, *this);
}

// --- BacklogUI ---

BacklogUI::BacklogUI(const BacklogUI& other)
    : ClonableComponent(other),
      _scrollView(other._scrollView.CopyFor(other.GetObject())),
      _scrollbar(other._scrollbar.CopyFor(other.GetObject())) {}

void BacklogUI::Start() {
  // Set first, or the SetText below would only put the text back into pendingText_.
  started_ = true;
  if (pendingText_) {
    auto text = std::move(pendingText_);
    pendingText_.reset();
    SetText(text);
  }
}

bool BacklogUI::IsVisible() const {
  const Object* o = GetObject();
  return o && o->ActiveSelf();
}

void BacklogUI::SetVisible(bool visible) {
  // The panel is activated before UpdateContent, which does nothing while the object is inactive
  // in the hierarchy.
  SetActive(GetObject(), visible);
  if (visible) {
    UpdateContent();
  } else if (onClose) {
    // Runs a copy, so the callback may replace or clear onClose while it is running. It runs on
    // each hide, even if the panel was hidden already.
    auto action = onClose;
    action();
  }
}

void BacklogUI::OnClose() {
  SetActive(GetObject(), false);
  if (onClose) {
    auto action = onClose;
    action();
  }
}

void BacklogUI::UpdateContent() {
  Object* o = GetObject();
  if (!o || !o->ActiveInHierarchy()) return;
  // A scroll still waiting for its frame is stopped, so only the latest one moves the scrollbar.
  StopRoutine(scroll_);
  scroll_ = StartRoutine(ScrollNextFrame());
}

Routine BacklogUI::ScrollNextFrame() {
  if (auto bar = _scrollbar.Get(GetObject())) bar->SetValue(1);
  // The scrollbar is looked up again after the wait, since it may be gone by the next frame.
  co_await NextFrame();
  // Value 0 of the bottom-to-top scrollbar is the end of the text, the newest lines.
  if (auto bar = _scrollbar.Get(GetObject())) bar->SetValue(0);
}

void BacklogUI::SetText(const std::optional<std::string>& text) {
  if (!started_) {
    // Only the last text set before Start is kept; none counts as an empty text and clears the
    // list.
    pendingText_ = text.value_or(std::string());
    return;
  }
  auto view = ScrollView();
  if (!view) return;
  view->Load(StripStyleTags(text.value_or(std::string())));
  UpdateContent();
  FitFontSize();
}

void BacklogUI::FitFontSize() {
  auto view = ScrollView();
  if (!view || !view->GetObject()) return;
  // Brings the pooled rows up to date before their labels are collected and measured.
  view->UpdateRows();
  // Every row label under the view: the live rows of the pool, in order (not the template).
  std::vector<std::shared_ptr<RUI::Text>> labels;
  std::vector<Object*> stack{view->GetObject()};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->ActiveSelf()) continue;
    if (auto label = o->GetComponent<RUI::Text>()) labels.push_back(label);
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(it->get());
  }
  if (labels.empty()) return;
  RUI::Canvas::ForceUpdateCanvases();
  // The size carries over from label to label and only falls: starting at 40, a first row that
  // fits at 36 and a second that fits at 30 leave 30 for all rows. A row that fits at no size ends
  // at its minimum.
  int size = labels.front()->BestFitMaxSize();
  for (const auto& label : labels) {
    if (label->GetText().empty()) continue;
    const float width = label->GetObject()->GetRectTransform() ? label->GetObject()->GetRectTransform()->Size().x : 0;
    for (int s = size; s >= label->BestFitMinSize(); --s) {
      label->SetBestFit(false);
      label->SetFontSize(s);
      if (label->PreferredWidth() < width) break;
    }
    size = std::min(size, label->FontSize());
  }
  for (const auto& label : labels) label->SetFontSize(size);
}

std::string BacklogUI::StripStyleTags(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  size_t at = 0;
  while (at < out.size()) {
    const size_t open = out.find('<', at);
    if (open == std::string::npos) break;
    const size_t close = out.find('>', open + 1);
    if (close == std::string::npos) break;
    std::string_view name(out.data() + open + 1, close - open - 1);
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    // "i" and "b" must match exactly, the other two by prefix, so that "size=30" and "color=red"
    // count. The name is a view into out and must be judged before the erase below.
    const bool style = name == "i" || name == "b" || name.substr(0, 4) == "size" || name.substr(0, 5) == "color";
    if (style) {
      out.erase(open, close - open + 1);
      // What followed the tag now starts at open, so the search resumes there.
      at = open;
    } else {
      // Steps over the '<' only, so a style tag further inside is still found: "<x<b>" becomes
      // "<x".
      at = open + 1;
    }
  }
  return out;
}

}  // namespace Scenara::Player::UI
