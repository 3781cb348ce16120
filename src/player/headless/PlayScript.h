#pragma once
// The script of a headless play: one step per line, '#' starts a comment, blank lines are skipped.
//   tap [MS]        tap the screen (at play time MS, else once nothing moves)
//   tapat X Y [MS]  tap the screen pixel (X, Y), origin bottom left (a scene object, say)
//   tapout [MS]     tap outside the screen (not routed to the story)
//   space [MS]      press the Space key
//   choose N        take the choice at 0-based index N of the offered list
//   choose N paused the host pauses play while confirming; `resume` ends the pause
//   refuse          the host refuses the next choice confirmation
//   yes | no        answer the open yes/no popup
//   close           close the open message popup
//   closebox        press the dialogue box's close button (hides the box, pauses the story)
//   escape          press Escape
//   backlog         press the backlog button (a drawn game UI opens the backlog)
//   auto on|off     switch auto mode
//   speed F         auto mode speed setting (0..1)
//   typing on|off   typing animation setting
//   set NAME VALUE  set a story variable (VALUE may be empty)
//   resume          un-pause play (after `choose N paused`)
//   wait MS         let MS of play time pass
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Player {

struct PlayStep {
  enum class Kind {
    Tap,
    TapAt,
    TapOutside,
    Space,
    Choose,
    Refuse,
    Yes,
    No,
    Close,
    CloseBox,
    Escape,
    Auto,
    Speed,
    Typing,
    Set,
    Resume,
    Backlog,
    Wait
  };
  Kind kind = Kind::Tap;
  // Play time for tap/tapout/space; absent: as soon as nothing moves.
  std::optional<int> atMs;
  int number = 0;         // choose index, wait ms
  bool flag = false;      // auto/typing on, choose paused
  float value = 0;        // speed
  float x = 0, y = 0;     // tapat: screen pixel, origin bottom left
  std::string name;       // set
  std::string text;       // set value
  int line = 0;           // 1-based source line, for messages
};

struct PlayScript {
  std::vector<PlayStep> steps;

  // Throws Runtime::Error with the line number on a malformed line.
  static PlayScript Parse(std::string_view text);
};

}  // namespace Scenara::Player
