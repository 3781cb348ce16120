/*
 * Turns script text into a list of steps in one pass: each line is cut at its comment, split into
 * words and matched by its first word, which decides what the other words may be. Helpers check
 * numbers and on/off words, and errors go through one function that puts the line number in front.
 * The first malformed line ends the parse with an exception, so a caller gets the whole script or
 * nothing.
 */
#include "player/headless/PlayScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "runtime/core/Error.h"

namespace Scenara::Player {
namespace {

constexpr int kMaxMs = 24 * 3600 * 1000;
constexpr size_t kMaxSteps = 100000;

// Splits on whitespace, so tabs, repeated blanks and the carriage return of a CRLF line vanish. A
// blank line gives an empty list; there is no quoting.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw Runtime::Error("script line " + std::to_string(line) + ": " + what);
}

int ParseInt(const std::string& s, int line, int min, int max) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be the number: '12ms' stops from_chars before the end and fails, as do a
  // leading plus and a value too big for int, which comes back as an error code.
  if (ec != std::errc() || ptr != s.data() + s.size() || v < min || v > max) {
    Fail(line, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" + s + "'");
  }
  return v;
}

bool ParseOnOff(const std::vector<std::string>& w, int line) {
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) Fail(line, "'" + w[0] + "' takes on or off");
  return w[1] == "on";
}

}  // namespace

PlayScript PlayScript::Parse(std::string_view text) {
  PlayScript script;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // With no newline left, the line runs to the end of the text. Both exits below test for that,
    // since the last line may be blank or hold a step.
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Cut before splitting, so a '#' inside a word starts a comment too: 'set a b#c' stores the
    // value b.
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    auto w = Words(raw);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    if (script.steps.size() >= kMaxSteps) Fail(lineNo, "too many steps");
    PlayStep step;
    step.line = lineNo;
    const std::string& op = w[0];
    // Without a time atMs stays empty, which differs from 0: 'tap 0' names a play time, 'tap' does
    // not.
    auto timed = [&](PlayStep::Kind kind) {
      step.kind = kind;
      if (w.size() > 2) Fail(lineNo, "'" + op + "' takes at most a time in ms");
      if (w.size() == 2) step.atMs = ParseInt(w[1], lineNo, 0, kMaxMs);
    };
    auto bare = [&](PlayStep::Kind kind) {
      if (w.size() != 1) Fail(lineNo, "'" + op + "' takes no argument");
      step.kind = kind;
    };
    if (op == "tap") {
      timed(PlayStep::Kind::Tap);
    } else if (op == "tapat") {
      if (w.size() < 3 || w.size() > 4) Fail(lineNo, "usage: tapat X Y [MS]");
      step.kind = PlayStep::Kind::TapAt;
      step.x = static_cast<float>(ParseInt(w[1], lineNo, 0, 100000));
      step.y = static_cast<float>(ParseInt(w[2], lineNo, 0, 100000));
      if (w.size() == 4) step.atMs = ParseInt(w[3], lineNo, 0, kMaxMs);
    } else if (op == "tapout") {
      timed(PlayStep::Kind::TapOutside);
    } else if (op == "space") {
      timed(PlayStep::Kind::Space);
    } else if (op == "choose") {
      if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "paused")) Fail(lineNo, "usage: choose N [paused]");
      step.kind = PlayStep::Kind::Choose;
      step.number = ParseInt(w[1], lineNo, 0, 1000);
      // The check above leaves 'paused' as the only possible third word, so the count alone sets
      // the flag.
      step.flag = w.size() == 3;
    } else if (op == "refuse") {
      bare(PlayStep::Kind::Refuse);
    } else if (op == "yes") {
      bare(PlayStep::Kind::Yes);
    } else if (op == "no") {
      bare(PlayStep::Kind::No);
    } else if (op == "close") {
      bare(PlayStep::Kind::Close);
    } else if (op == "closebox") {
      bare(PlayStep::Kind::CloseBox);
    } else if (op == "backlog") {
      bare(PlayStep::Kind::Backlog);
    } else if (op == "escape") {
      bare(PlayStep::Kind::Escape);
    } else if (op == "resume") {
      bare(PlayStep::Kind::Resume);
    } else if (op == "auto") {
      step.kind = PlayStep::Kind::Auto;
      step.flag = ParseOnOff(w, lineNo);
    } else if (op == "typing") {
      step.kind = PlayStep::Kind::Typing;
      step.flag = ParseOnOff(w, lineNo);
    } else if (op == "speed") {
      if (w.size() != 2) Fail(lineNo, "usage: speed F");
      char* endp = nullptr;
      step.value = std::strtof(w[1].c_str(), &endp);
      // strtof also accepts 'nan', for which both range comparisons are false; isfinite catches
      // it. The end pointer rejects trailing characters, as in '0.5x'.
      if (endp != w[1].c_str() + w[1].size() || !std::isfinite(step.value) || step.value < 0 || step.value > 1) {
        Fail(lineNo, "speed must be a number from 0 to 1");
      }
      step.kind = PlayStep::Kind::Speed;
    } else if (op == "set") {
      if (w.size() < 2 || w.size() > 3) Fail(lineNo, "usage: set NAME [VALUE]");
      step.kind = PlayStep::Kind::Set;
      step.name = w[1];
      step.text = w.size() == 3 ? w[2] : "";
    } else if (op == "wait") {
      if (w.size() != 2) Fail(lineNo, "usage: wait MS");
      step.kind = PlayStep::Kind::Wait;
      step.number = ParseInt(w[1], lineNo, 0, kMaxMs);
    } else {
      Fail(lineNo, "unknown step '" + op + "'");
    }
    script.steps.push_back(std::move(step));
    if (end == text.size()) break;
  }
  return script;
}

}  // namespace Scenara::Player
