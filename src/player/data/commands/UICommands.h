#pragma once
// Dialogue and player-input commands (namespace Scenara.Player.Commands.UI).
#include <optional>
#include <string>

#include "player/data/Command.h"

namespace Scenara::Player::Commands::UI {

// A line in the dialogue box; `disableTyping` turns the gradual reveal off.
class Text : public Command {
  SCENARA_RECORD(Text)
 public:
  std::optional<std::string> speaker;
  std::optional<std::string> text;
  bool disableTyping = false;
};

// Hides the dialogue box.
class HideText : public Command {
  SCENARA_RECORD(HideText)
};

// Waits for a tap, then continues at `nextID`.
class WaitInput : public UICommand {
  SCENARA_RECORD(WaitInput)
 public:
  std::optional<std::string> nextID;
};

// One option of a choice list. `purchaseID` and `text` are accessor members: the stored form lists
// them after the data members (condition, id, nextID, startTime, purchaseID, text).
class Choice : public UICommand {
  SCENARA_RECORD(Choice)
 public:
  std::optional<std::string> condition;
  std::optional<std::string> nextID;
  std::optional<std::string> purchaseID;
  std::optional<std::string> text;
};

class PremiumChoice : public Choice {
  SCENARA_RECORD(PremiumChoice)
};

// A message window.
class Popup : public UICommand {
  SCENARA_RECORD(Popup)
 public:
  std::optional<std::string> title;
  std::optional<std::string> text;
};

// A question window; continues at `nextYesID` or `nextNoID`.
class PopupYesNo : public UICommand {
  SCENARA_RECORD(PopupYesNo)
 public:
  std::optional<std::string> title;
  std::optional<std::string> text;
  std::optional<std::string> nextYesID;
  std::optional<std::string> nextNoID;
};

class ChapterEnd : public UICommand {
  SCENARA_RECORD(ChapterEnd)
};

// Continue with another chapter of the story index.
class JumpToChapter : public UICommand {
  SCENARA_RECORD(JumpToChapter)
 public:
  std::optional<std::string> chapterId;
};

class EpisodeEnd : public UICommand {
  SCENARA_RECORD(EpisodeEnd)
};

}  // namespace Scenara::Player::Commands::UI
