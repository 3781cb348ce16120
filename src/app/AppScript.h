#pragma once
// The script of a headless app run: one action per line, on the frame clock (30 frames a second,
// 1/30 s per frame), '#' starts a comment, blank lines are skipped:
//   wait MS        let MS milliseconds of frames pass
//   tap X Y        tap at design coordinates: the UI's reference units (1080 across a portrait
//                  screen, 1080 high on a landscape one), origin at the top left
//   press PATH     click a UI element by its name path ("Root/Child/Button": the first active
//                  object named Root, then its children by name)
//   choose N       take option N (0-based) of the list that shows: the loading screen's list,
//                  else the menu's list, else the story's choices
//   type TEXT      type TEXT (the rest of the line) into the input field being edited
//   back           the back key (Escape)
//   pause, resume  the app goes to the background and comes back
//   shot NAME      write the frame as NAME.png in the screenshot folder
//   quit           quit the app (its quit path)
// press and choose wait (up to kWaitMs of frames) for what they act on to show. A line that
// cannot be read stops the run before it starts, one that cannot be carried out stops it there;
// either way with the line's number (AppScriptError). Main thread.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Scenara::Player::DramaApp {

class AppRoot;

struct AppScriptLine {
  enum class Kind { Wait, Tap, Press, Choose, Type, Back, Pause, Resume, Shot, Quit };
  Kind kind = Kind::Wait;
  int line = 0;          // 1-based line of the file
  int64_t number = 0;    // wait: ms; choose: the option
  float x = 0, y = 0;    // tap
  std::string text;      // press: the path; type: the text; shot: the name
};

class AppScriptError : public std::runtime_error {
 public:
  AppScriptError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

struct AppScript {
  static constexpr int64_t kMaxWaitMs = 24LL * 3600 * 1000;
  static constexpr size_t kMaxLines = 100000;
  static constexpr size_t kMaxLineBytes = 4096;

  std::vector<AppScriptLine> lines;

  // Throws AppScriptError naming the first bad line.
  static AppScript Parse(const std::string& text);
};

// Runs a script on a headless app, writing the shots into shotDir.
class AppScriptRunner {
 public:
  // How long press and choose wait for their target, in ms of frames.
  static constexpr int64_t kWaitMs = 30000;
  static constexpr int kFrameMs = 1000 / 30;

  AppScriptRunner(AppRoot& root, std::filesystem::path shotDir) : root_(root), shotDir_(std::move(shotDir)) {}

  // Runs the lines up to the end or a quit line (stopping early when the app quits by itself);
  // throws AppScriptError for a line that cannot be carried out. Without a quit line, frames run
  // for a moment after the last line, so that its effect shows. The caller then quits the app.
  void Run(const AppScript& script);
  // Writes the final frame as NAME.png; false when it could not be written.
  bool Shot(const std::string& name);
  int ShotsWritten() const { return shots_; }

 private:
  void Frames(int64_t ms);
  void Tap(float pixelX, float pixelY);
  bool Press(const std::string& path);
  bool Choose(int64_t index);
  AppRoot& root_;
  std::filesystem::path shotDir_;
  int shots_ = 0;
};

}  // namespace Scenara::Player::DramaApp
