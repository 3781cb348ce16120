#pragma once
// The in-game dialogue box: the speaker's name plate, the line revealed character by character,
// the ready icon (the story waits for a tap), the auto-mode button pair and the close button.
// Its parts are scene references (the leading-underscore fields), wired by the in-game view's
// builder. The content module decides when a line shows, when its reveal finishes at once and
// when the box shows; the box lays out the name and reveals the line at typingSpeed characters
// (UTF-16 units of the visible text) per second, keeping rich-text tags balanced.
//
// Two text objects carry the line: the normal one and a Japanese one; in Japanese mode the box
// wraps the line itself at _jpCharsPerLine characters and sizes the Japanese font so that that
// many full-width characters fill its width (a font without the sample character keeps its size).
// Owned by its object in the in-game view; main thread.
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/ui/UiRef.h"

namespace Scenara::Runtime::UI {
class ContentSizeFitter;
class HorizontalLayoutGroup;
class Image;
class Text;
}  // namespace Scenara::Runtime::UI

namespace Scenara::Player::Scene2DNodes {
class TypewriterText;
}

namespace Scenara::Player::UI {

class GameTextUI : public Runtime::ClonableComponent<GameTextUI> {
 public:
  GameTextUI();
  GameTextUI(const GameTextUI& other);
  ~GameTextUI() override;

  // Scene references.
  Runtime::UI::UiRef<Runtime::Object> _speakerBox;       // the widest the name plate may become
  Runtime::UI::UiRef<Runtime::UI::Image> _textBg;        // background of the line
  Runtime::UI::UiRef<Runtime::UI::Image> _speakerBg;     // the name plate (a fitter and a row layout)
  Runtime::UI::UiRef<Runtime::UI::Text> _speaker;        // the name, with best fit
  Runtime::UI::UiRef<Runtime::UI::Text> _text;           // the line, normal mode
  Runtime::UI::UiRef<Runtime::UI::Text> _textJp;         // the line, Japanese mode
  int _jpCharsPerLine = 18;
  Runtime::UI::UiRef<Runtime::Object> _autoOnBtn, _autoOffBtn;  // exactly one shows
  Runtime::UI::UiRef<Runtime::Object> _readyIcon;
  bool UseTypeAnimation = true;

  // Run-time state.
  float typingSpeed = 100.0f;
  float backgroundOpacity = 1.0f;
  float typingTime = 0.0f;
  float jpSampleWidth = 0.0f;

  // Shows or hides the box; hiding a shown box first completes its reveal.
  void SetVisible(bool visible);
  bool IsVisible() const;
  // Puts the whole line in at once; false when no reveal was running.
  bool FinishTyping();
  // No reveal running.
  bool IsComplete() const { return typewriter_ == nullptr; }
  void SetSpeaker(const std::optional<std::string>& name);
  void SetText(const std::optional<std::string>& line);
  void SetJapanese(bool on);
  bool IsJapanese() const;
  // Clamped to 0..1; both backgrounds keep their colour and take it as alpha.
  void SetBackgroundOpacity(float value);
  void SetAutoIndicator(bool autoOn);
  void SetReadyIcon(bool visible);
  bool ReadyIconShown() const;
  // The handlers of the auto buttons and of the close button.
  void OnAutoBtn();
  void OnCloseBtn();

  // The text object in use: _text while active, else _textJp.
  std::shared_ptr<Runtime::UI::Text> ActiveText() const;
  // The design width of name plates, recorded at the first name plate layout of the world and
  // shared by every text box (0 until then).
  static float SpeakerMinWidth();
  // The Japanese font size for a text object width, from the sample line's width at size 16
  // (the whole part of width x 16 / sample); none when the sample measured nothing, as with a
  // font that lacks the sample character or an empty sample: the current size then stays.
  static std::optional<int> JapaneseFontSize(float width, float sampleWidth);

 protected:
  void Update() override;

 private:
  void LayoutSpeakerBox();
  void Reveal();

  std::unique_ptr<Scene2DNodes::TypewriterText> typewriter_;
  std::shared_ptr<Runtime::UI::ContentSizeFitter> fitter_;
  std::shared_ptr<Runtime::UI::HorizontalLayoutGroup> plateLayout_;
  bool plateLookedUp_ = false;
  int shownCount_ = -1;
  // The line as it is revealed (wrapped in Japanese mode).
  std::string line_;
};

}  // namespace Scenara::Player::UI
