/*
 * Turns a text script into a list of checked actions and plays them on a headless app. Parse reads
 * the whole text and throws on the first bad line, before anything has run. Run takes the actions
 * in order, queues taps, text and keys as input for the coming frame and steps the app by hand.
 * Press and Choose answer false while their target is missing, and Run repeats them frame by frame
 * until they succeed or time out. Both end in Tap, which works in screen pixels from the bottom
 * left.
 */
#include "app/AppScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/AppRoot.h"
#include "runtime/core/Application.h"
#include "runtime/core/HeadlessHost.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/core/World.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Dropdown.h"
#include "ui/ingame/QuestionUI.h"
#include "ui/modals/ModalList.h"

namespace Scenara::Player::DramaApp {
namespace {

using Runtime::Object;
using Runtime::Vector2;

// Besides blanks this strips the '\r' that getline leaves on a line ending in CRLF.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The number must fill the whole text: "12ms" stops from_chars at 'm' and fails, as do "+5", an
// empty text and a value too big for 64 bits. out is written on success only.
bool ReadInt(const std::string& s, int64_t min, int64_t max, int64_t& out) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < min || v > max) return false;
  out = v;
  return true;
}

bool ReadFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    const float v = std::stof(s, &used);
    // stof stops at the first character it cannot use, so the length check refuses "12px". It also
    // reads "nan" and "inf", which the finite check refuses; a text with no number throws.
    if (used != s.size() || !std::isfinite(v) || std::fabs(v) > 1e6f) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

// The centre of an object's rect on the screen (bottom-left pixels), through its canvas.
bool ScreenCentre(const Object& o, Vector2& at) {
  auto canvas = o.GetComponentInParent<Runtime::UI::Canvas>();
  const Runtime::RectTransform* rt = o.GetRectTransform();
  if (!canvas || !rt) return false;
  return canvas->CanvasToScreen(canvas->CanvasPlacement(o).Apply(rt->Rect().Center()), at);
}

// Searches depth first below the given object, not the object itself, and skips inactive branches
// whole. The first match wins. The pointer is borrowed from the tree, so do not keep it across a
// frame step.
Object* FindByName(Object& under, const std::string& name) {
  for (const auto& child : under.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Name() == name) return child.get();
    if (Object* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

// Collects in tree order, an object's own components before those of its children.
template <class T>
void CollectActive(Object& o, std::vector<std::shared_ptr<T>>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.GetComponents<T>())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  for (const auto& child : o.Children()) CollectActive(*child, out);
}

template <class T>
std::vector<std::shared_ptr<T>> ActiveComponents(Runtime::World& world) {
  std::vector<std::shared_ptr<T>> out;
  for (Runtime::Scene* scene : world.Scenes().Loaded())
    for (const auto& root : scene->RootObjects()) CollectActive(*root, out);
  return out;
}

int SortOrderOf(const Object& o) {
  auto canvas = o.GetComponentInParent<Runtime::UI::Canvas>();
  return canvas ? canvas->SortOrder() : 0;
}

}  // namespace

AppScript AppScript::Parse(const std::string& text) {
  AppScript script;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  using K = AppScriptLine::Kind;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so that error numbers match the file.
    ++number;
    if (raw.size() > kMaxLineBytes) throw AppScriptError(number, "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    const auto hash = raw.find('#');
    // type keeps its whole text ('#' included); every other line may end in a comment.
    std::string line = Trim(raw);
    // "tap 5 9 # go" becomes "tap 5 9", while "type #1 fan" keeps "#1 fan". With no '#', hash is
    // npos and substr takes the whole line.
    if (line.rfind("type ", 0) != 0 && line != "type") line = Trim(std::string_view(raw).substr(0, hash));
    if (line.empty()) continue;
    if (script.lines.size() >= kMaxLines) throw AppScriptError(number, "the script has more than " + std::to_string(kMaxLines) + " actions");
    const auto space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(std::string_view(line).substr(space + 1));
    std::vector<std::string> args;
    {
      std::istringstream words(rest);
      for (std::string w; words >> w;) args.push_back(w);
    }
    AppScriptLine a;
    a.line = number;
    auto none = [&](K kind) {
      if (!args.empty()) throw AppScriptError(number, "'" + word + "' takes nothing after it");
      a.kind = kind;
    };
    if (word == "wait") {
      a.kind = K::Wait;
      if (args.size() != 1 || !ReadInt(args[0], 0, kMaxWaitMs, a.number))
        throw AppScriptError(number, "wait takes a time in ms (0 to " + std::to_string(kMaxWaitMs) + ")");
    } else if (word == "tap") {
      a.kind = K::Tap;
      if (args.size() != 2 || !ReadFloat(args[0], a.x) || !ReadFloat(args[1], a.y))
        throw AppScriptError(number, "tap takes two design coordinates, X Y");
    } else if (word == "press") {
      a.kind = K::Press;
      if (args.size() != 1) throw AppScriptError(number, "press takes one name path (Root/Child/Button)");
      // The word splitting yields no empty words, so front() and back() have a character to read.
      // A path with a space in it arrives as two words and is refused above.
      a.text = args[0];
      if (a.text.front() == '/' || a.text.back() == '/' || a.text.find("//") != std::string::npos)
        throw AppScriptError(number, "press: '" + a.text + "' is not a name path");
    } else if (word == "choose") {
      a.kind = K::Choose;
      if (args.size() != 1 || !ReadInt(args[0], 0, 999, a.number))
        throw AppScriptError(number, "choose takes the option's number (0-based)");
    } else if (word == "type") {
      a.kind = K::Type;
      // Taken from rest, not args, so that runs of spaces inside the text survive.
      a.text = rest;
      if (a.text.empty()) throw AppScriptError(number, "type takes the text to type");
    } else if (word == "back") {
      none(K::Back);
    } else if (word == "pause") {
      none(K::Pause);
    } else if (word == "resume") {
      none(K::Resume);
    } else if (word == "quit") {
      none(K::Quit);
    } else if (word == "shot") {
      a.kind = K::Shot;
      if (args.size() != 1) throw AppScriptError(number, "shot takes one name");
      a.text = args[0];
      // Shot joins the name to shotDir_, so without a '/' the file stays in that folder.
      // "menu-1.2" passes; "menu/1" and ".menu" are refused.
      const bool plain = std::all_of(a.text.begin(), a.text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
      });
      if (!plain || a.text.size() > 100 || a.text.front() == '.')
        throw AppScriptError(number, "shot: '" + a.text + "' is not a plain file name (letters, digits, - _ .)");
    } else {
      throw AppScriptError(number, "unknown action '" + word + "'");
    }
    script.lines.push_back(std::move(a));
  }
  return script;
}

// Rounds up to whole frames of kFrameMs, which is 33: 100 ms steps at 0, 33, 66 and 99, four
// frames. Zero steps none.
void AppScriptRunner::Frames(int64_t ms) {
  for (int64_t done = 0; done < ms && !root_.IsQuitting(); done += kFrameMs) root_.StepFrame();
}

// Takes screen pixels, not design coordinates. The tap is meant for the coming frame, so it has to
// be queued before StepFrame. host is not tested here because Run refuses to start without one.
void AppScriptRunner::Tap(float x, float y) {
  auto* host = root_.Headless();
  const int64_t frame = root_.Application().GetWorld().GetTime().frameCount + 1;
  host->Script().Tap(frame, {x, y});
  root_.StepFrame();
  root_.StepFrame();
}

// Finds the root by the text before the first '/', then its descendant by the rest; without a '/'
// the root itself is the target. The click is a tap at the centre of the target's rect. False
// means that nothing was tapped, so Run can try again.
bool AppScriptRunner::Press(const std::string& path) {
  Runtime::World& world = root_.Application().GetWorld();
  const auto slash = path.find('/');
  auto first = world.FindObject(path.substr(0, slash));
  if (!first) return false;
  std::shared_ptr<Object> target = slash == std::string::npos ? first : first->FindChild(path.substr(slash + 1));
  Vector2 at;
  if (!target || !target->ActiveInHierarchy() || !ScreenCentre(*target, at)) return false;
  Tap(at.x, at.y);
  return true;
}

bool AppScriptRunner::Choose(int64_t index) {
  Runtime::World& world = root_.Application().GetWorld();
  // The topmost list dialog, else the story's choices.
  auto lists = ActiveComponents<UI::ModalList>(world);
  // Highest canvas order first; the stable sort keeps tree order among equals.
  std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) {
    return SortOrderOf(*a->GetObject()) > SortOrderOf(*b->GetObject());
  });
  for (const auto& list : lists) {
    auto dropdown = list->_dropDown.Lock();
    Object* ok = FindByName(*list->GetObject(), "OK");
    // A list too short for the option is passed over: for option 4, a top list of three entries
    // gives way to a lower one of six, or else to the story's choices.
    if (!dropdown || !ok || index >= static_cast<int64_t>(list->Options().size())) continue;
    dropdown->SetValue(static_cast<int>(index));
    Vector2 at;
    if (!ScreenCentre(*ok, at)) continue;
    Tap(at.x, at.y);
    return true;
  }
  for (const auto& questions : ActiveComponents<UI::QuestionUI>(world)) {
    const auto& choices = questions->Choices();
    Vector2 at;
    if (index >= static_cast<int64_t>(choices.size()) || !choices[static_cast<size_t>(index)] ||
        !ScreenCentre(*choices[static_cast<size_t>(index)]->GetObject(), at))
      continue;
    Tap(at.x, at.y);
    return true;
  }
  return false;
}

bool AppScriptRunner::Shot(const std::string& name) {
  const auto file = shotDir_ / (name + ".png");
  if (!root_.Screenshot(file)) return false;
  ++shots_;
  return true;
}

void AppScriptRunner::Run(const AppScript& script) {
  using K = AppScriptLine::Kind;
  auto* host = root_.Headless();
  // Script lines start at 1, so 0 marks an error of the run as a whole.
  if (!host) throw AppScriptError(0, "a script runs headless only");
  for (const AppScriptLine& a : script.lines) {
    if (root_.IsQuitting()) return;
    // Tries first and steps after, so a target already there costs no waiting. At 33 ms a frame,
    // kWaitMs allows 910 tries. An app that quits meanwhile ends the wait without an error, and
    // the loop over the lines then stops.
    auto waitFor = [&](const std::function<bool()>& act, const std::string& what) {
      for (int64_t waited = 0; waited <= kWaitMs && !root_.IsQuitting(); waited += kFrameMs) {
        if (act()) return;
        root_.StepFrame();
      }
      if (!root_.IsQuitting()) throw AppScriptError(a.line, what);
    };
    switch (a.kind) {
      case K::Wait: Frames(a.number); break;
      case K::Tap: {
        const int w = Runtime::Input::ScreenWidth(), h = Runtime::Input::ScreenHeight();
        // The shorter side is 1080 design units, and y is flipped because pixels count from the
        // bottom. On a 720 x 1280 screen the scale is 2/3, so tap 540 960 lands at x 360, y 1280 -
        // 640 = 640.
        const float scale = (w <= h ? static_cast<float>(w) : static_cast<float>(h)) / 1080.0f;
        Tap(a.x * scale, static_cast<float>(h) - a.y * scale);
        break;
      }
      case K::Press:
        waitFor([&] { return Press(a.text); }, "press: no element '" + a.text + "' showed");
        break;
      case K::Choose:
        waitFor([&] { return Choose(a.number); }, "choose: no list with an option " + std::to_string(a.number) + " showed");
        break;
      case K::Type: {
        const int64_t frame = root_.Application().GetWorld().GetTime().frameCount + 1;
        host->Script().Text(frame, a.text);
        root_.StepFrame();
        break;
      }
      case K::Back: {
        const int64_t frame = root_.Application().GetWorld().GetTime().frameCount + 1;
        host->Script().KeyTap(frame, Runtime::Key::Escape);
        root_.StepFrame();
        root_.StepFrame();
        break;
      }
      case K::Pause:
        host->RequestPause(true);
        root_.StepFrame();
        break;
      case K::Resume:
        host->RequestPause(false);
        root_.StepFrame();
        break;
      case K::Shot:
        if (!Shot(a.text)) throw AppScriptError(a.line, "shot: could not write " + (shotDir_ / (a.text + ".png")).string());
        break;
      case K::Quit: return;  // the caller takes the last picture, then quits
    }
  }
  // The last action's effect shows before the final picture.
  Frames(500);
}

}  // namespace Scenara::Player::DramaApp
