/*
 * Shows a speaker's name and a line of dialogue, the line either at once or growing frame by
 * frame. SetText prepares line_ and a typewriter over it; Update adds up the time and Reveal
 * writes the prefix due, until FinishTyping, the end of the line or a new SetText drops the
 * typewriter. The mode is not stored: the active text object decides it, so SetJapanese must come
 * before the SetText it is meant for. The minimum plate width is shared through InGameState, not
 * kept per box.
 */
#include "ui/ingame/GameTextUI.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/Time.h"
#include "runtime/gfx/Font.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Layout.h"
#include "runtime/ui/Text.h"
#include "player/engine/Engine.h"
#include "player/modules/Content.h"
#include "player/modules/text/TextLineBreaker.h"
#include "player/modules/text/TypewriterText.h"
#include "ui/ingame/detail/InGameState.h"
#include "ui/menus/NoBreakText.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;
using Scene2DNodes::TextLineBreaker;
using Scene2DNodes::TypewriterText;

namespace {

void SetActive(const std::shared_ptr<Object>& o, bool on) {
  if (o && o->ActiveSelf() != on) o->SetActive(on);
}

// The sample of the Japanese font size: hiragana "a", a full-width letter every font with kana has.
constexpr const char* kJpSample = "\xE3\x81\x82";
constexpr int kJpSampleSize = 16;

}  // namespace

GameTextUI::GameTextUI() = default;

// Reveal state, the cached plate components and the measured sample width stay at their defaults,
// so a copy starts with no reveal running and looks up its own plate's fitter and layout.
GameTextUI::GameTextUI(const GameTextUI& other)
    : ClonableComponent(other),
      _speakerBox(other._speakerBox.CopyFor(other.GetObject())),
      _textBg(other._textBg.CopyFor(other.GetObject())),
      _speakerBg(other._speakerBg.CopyFor(other.GetObject())),
      _speaker(other._speaker.CopyFor(other.GetObject())),
      _text(other._text.CopyFor(other.GetObject())),
      _textJp(other._textJp.CopyFor(other.GetObject())),
      _jpCharsPerLine(other._jpCharsPerLine),
      _autoOnBtn(other._autoOnBtn.CopyFor(other.GetObject())),
      _autoOffBtn(other._autoOffBtn.CopyFor(other.GetObject())),
      _readyIcon(other._readyIcon.CopyFor(other.GetObject())),
      UseTypeAnimation(other.UseTypeAnimation),
      typingSpeed(other.typingSpeed),
      backgroundOpacity(other.backgroundOpacity) {}

// Defined here because the header only forward-declares TypewriterText, and unique_ptr needs the
// complete type to delete it.
GameTextUI::~GameTextUI() = default;

float GameTextUI::SpeakerMinWidth() {
  auto* state = detail::InGameState::Current();
  return state ? state->speakerMinWidth : 0.0f;
}

std::optional<int> GameTextUI::JapaneseFontSize(float width, float sampleWidth) {
  // A sample of no width (its font lacks the character) would give an infinite or undefined size.
  if (!(sampleWidth >= 0.001f) || !std::isfinite(width)) return std::nullopt;
  // With a width of 720 and a sample of 18 characters measuring 288 at size 16, the size is 720 x
  // 16 / 288 = 40. Rounding down keeps a full row within the width.
  const double size = std::floor(static_cast<double>(width) * kJpSampleSize / sampleWidth);
  if (!std::isfinite(size)) return std::nullopt;
  // The clamp comes before the cast, since converting a double outside the range of int is
  // undefined.
  return static_cast<int>(std::clamp(size, double(Font::kMinPixelSize), double(Font::kMaxPixelSize)));
}

std::shared_ptr<RUI::Text> GameTextUI::ActiveText() const {
  auto normal = _text.Get(GetObject());
  if (normal && normal->GetObject() && normal->GetObject()->ActiveSelf()) return normal;
  auto jp = _textJp.Get(GetObject());
  return jp ? jp : normal;
}

bool GameTextUI::IsVisible() const {
  const Object* o = GetObject();
  return o && o->ActiveSelf();
}

void GameTextUI::SetVisible(bool visible) {
  Object* o = GetObject();
  if (!o) return;
  if (o->ActiveSelf() && !visible) FinishTyping();
  if (o->ActiveSelf() != visible) o->SetActive(visible);
}

// line_ holds the wrapped text in Japanese mode, so this shows what the reveal would have ended
// on. With shownCount_ at -1 the next reveal writes its first prefix even when that is 0
// characters.
bool GameTextUI::FinishTyping() {
  if (!typewriter_) return false;
  if (auto text = ActiveText()) text->SetText(line_);
  typewriter_.reset();
  shownCount_ = -1;
  return true;
}

void GameTextUI::SetSpeaker(const std::optional<std::string>& name) {
  auto box = _speakerBox.Get(GetObject());
  if (!name || name->empty()) {
    SetActive(box, false);
    return;
  }
  if (auto speaker = _speaker.Get(GetObject())) speaker->SetText(NoBreakText::Apply(*name));
  SetActive(box, true);
  LayoutSpeakerBox();
}

void GameTextUI::LayoutSpeakerBox() {
  auto plate = _speakerBg.Get(GetObject());
  auto speaker = _speaker.Get(GetObject());
  auto box = _speakerBox.Get(GetObject());
  if (!plate || !speaker || !box || !plate->GetObject() || !box->GetRectTransform()) return;
  Object& plateObject = *plate->GetObject();
  RectTransform& plateRect = plateObject.UseRectTransform();
  if (!plateLookedUp_) {
    plateLookedUp_ = true;
    fitter_ = plateObject.GetComponent<RUI::ContentSizeFitter>();
    plateLayout_ = plateObject.GetComponent<RUI::HorizontalLayoutGroup>();
  }
  // This has to read the plate before the code below resizes it, or the width of some name would
  // become the shared minimum.
  if (auto* state = detail::InGameState::Current(); state && !(state->speakerMinWidth > 0))
    state->speakerMinWidth = plateRect.Size().x;
  const float minWidth = SpeakerMinWidth();
  // An earlier long name may have left best fit on, so the name is measured at full size.
  speaker->SetBestFit(false);
  speaker->SetFontSize(speaker->BestFitMaxSize());
  const float padding = plateLayout_ ? plateLayout_->Padding().left + plateLayout_->Padding().right : 0.0f;
  const float needed = speaker->PreferredWidth() + padding;
  const float available = box->GetRectTransform()->Size().x;
  const float height = plateRect.Size().y;
  float width = 0;
  bool fit = false;
  // With a minimum of 200 and 600 available, a name needing 700 gets a 600 plate and shrinks, one
  // needing 120 gets 200, and one needing 350 leaves the width to the fitter.
  if (needed > available) {
    width = available;
  } else if (needed < minWidth) {
    width = minWidth;
  } else {
    fit = true;
  }
  // An enabled fitter would overwrite the fixed width set below.
  if (fitter_) {
    fitter_->SetHorizontalFit(RUI::FitMode::PreferredSize);
    fitter_->SetEnabled(fit);
  }
  if (!fit) {
    plateRect.SetSizeDelta({width, height});
    // A name wider than the plate shrinks to fit.
    speaker->SetBestFit(true);
  }
}

void GameTextUI::SetText(const std::optional<std::string>& line) {
  typewriter_.reset();
  shownCount_ = -1;
  auto text = ActiveText();
  if (!line || line->empty()) {
    line_.clear();
    if (text) text->SetText("");
    return;
  }
  line_ = *line;
  auto writer = std::make_unique<TypewriterText>(std::string_view(line_));
  auto jp = _textJp.Get(GetObject());
  if (IsJapanese() && jp) {
    // Breaks are counted on the visible text, so tags do not use up characters of a row. The
    // writer is then rebuilt, so that its count includes the inserted breaks.
    line_ = TextLineBreaker::InsertLineBreaks(writer->GetVisibleTextUtf8(), _jpCharsPerLine);
    writer = std::make_unique<TypewriterText>(std::string_view(line_));
    // Measured once and kept, so _jpCharsPerLine has to be set before the first Japanese line. The
    // sample does not stay on screen: text is this same object here, and it is overwritten below.
    if (jpSampleWidth < 0.001f && _jpCharsPerLine > 0) {
      std::string sample;
      for (int i = 0; i < _jpCharsPerLine; ++i) sample += kJpSample;
      jp->SetText(sample);
      jp->SetFontSize(kJpSampleSize);
      jpSampleWidth = jp->PreferredWidth();
    }
    if (_jpCharsPerLine > 0 && jp->GetObject() && jp->GetObject()->GetRectTransform())
      if (auto size = JapaneseFontSize(jp->GetObject()->GetRectTransform()->Size().x, jpSampleWidth)) jp->SetFontSize(*size);
  }
  // A speed of 0 would never reach the end of the line, so the line is shown whole instead.
  if (UseTypeAnimation && typingSpeed > 0) {
    if (text) text->SetText("");
    typingTime = 0;
    typewriter_ = std::move(writer);
    return;
  }
  if (text) text->SetText(line_);
}

bool GameTextUI::IsJapanese() const {
  auto normal = _text.Get(GetObject());
  return !(normal && normal->GetObject() && normal->GetObject()->ActiveSelf());
}

void GameTextUI::SetJapanese(bool on) {
  if (auto jp = _textJp.Get(GetObject())) SetActive(jp->GetObject()->shared_from_this(), on);
  if (auto normal = _text.Get(GetObject())) SetActive(normal->GetObject()->shared_from_this(), !on);
}

void GameTextUI::SetBackgroundOpacity(float value) {
  backgroundOpacity = value >= 0 ? std::min(value, 1.0f) : 0.0f;  // NaN counts as 0
  for (const auto& bg : {_textBg.Get(GetObject()), _speakerBg.Get(GetObject())}) {
    if (!bg) continue;
    Color c = bg->GetColor();
    c.a = backgroundOpacity;
    bg->SetColor(c);
  }
}

void GameTextUI::SetAutoIndicator(bool autoOn) {
  SetActive(_autoOnBtn.Get(GetObject()), autoOn);
  SetActive(_autoOffBtn.Get(GetObject()), !autoOn);
}

void GameTextUI::SetReadyIcon(bool visible) { SetActive(_readyIcon.Get(GetObject()), visible); }

bool GameTextUI::ReadyIconShown() const {
  auto icon = _readyIcon.Get(GetObject());
  return icon && icon->ActiveSelf();
}

void GameTextUI::OnAutoBtn() {
  auto off = _autoOffBtn.Get(GetObject());
  // A shown off button means auto is off now, so the tap asks for on. The pair itself is switched
  // by SetAutoIndicator, not here.
  const bool autoOffShown = off && off->ActiveSelf();
  Engine::SetContentFlags(autoOffShown, true, true);
}

void GameTextUI::OnCloseBtn() {
  if (!Engine::IsRunning()) return;
  if (auto content = Content::Current()) content->Pause();
}

void GameTextUI::Update() {
  if (!typewriter_) return;
  typingTime += Time::DeltaTime();
  Reveal();
}

void GameTextUI::Reveal() {
  const double raw = std::floor(static_cast<double>(typingTime) * typingSpeed);
  const int visible = typewriter_->VisibleCount();
  // At speed 100, 0.25 s gives 25 characters. The comparison is made in double, so a huge product
  // never reaches the cast to int.
  const int count = raw >= visible ? visible : static_cast<int>(raw);
  if (count != shownCount_) {
    shownCount_ = count;
    if (auto text = ActiveText()) text->SetText(typewriter_->GetTextUpToUtf8(count));
  }
  if (count >= visible) {
    typewriter_.reset();
    shownCount_ = -1;
  }
}

}  // namespace Scenara::Player::UI
