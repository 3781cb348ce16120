/*
 * Supplies a fixed table from text key to English wording; handling a key it lacks is left to the
 * caller.
 */
#include "ui/ingame/InGameTexts.h"

namespace Scenara::Player::UI {

const std::map<std::string, std::string>& InGameTexts::English() {
  // Built once on the first call and kept until exit, so the returned reference stays valid. The
  // map is const, so look keys up with find or at.
  static const std::map<std::string, std::string> texts{
      {"BACKLOG_TITLE", "The story so far"},
      {"BUTTON_CONTINUE", "Next chapter"},
      {"BUTTON_DRAMA_LIST", "More stories"},
      {"BUTTON_NO", "No"},
      {"BUTTON_OK", "OK"},
      {"BUTTON_RESTART_FREE", "Read it again (free)"},
      {"BUTTON_RESTART_TICKET", "Read it again (1 ticket)"},
      {"BUTTON_SELECT_SEASON", "Next season"},
      {"BUTTON_YES", "Yes"},
      {"CHAPTER_END_MESSAGE", "End of the chapter"},
      {"GAME_END_MESSAGE", "End of the episode"},
      {"NOT_ENOUGH_RUBY_TO_CHOICE", "You need more rubies for this choice."},
      {"RESTART_CHAPTER", "Restart the chapter"},
      {"RESTART_EPISODE", "Restart the episode"},
  };
  return texts;
}

}  // namespace Scenara::Player::UI
