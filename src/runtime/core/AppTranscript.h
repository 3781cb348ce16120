#pragma once
// The app's transcript: what the user is shown, one event at a time, for scripted runs and the
// tests that keep them (the app command writes each event as one JSON line). Every layer that
// shows something emits into it: the menus when a screen opens, the modal stacks and their callers
// with the modal's text key, the game-server client per request with its outcome, the app
// controller with each user status and save, the story's text box with each line. Each event gets
// "ms", the frame clock (the world's unscaled time) when it is emitted.
//
// The sink belongs to the current world (a world service): with none set, or without a world,
// events go nowhere, since nobody records the run. The helpers below fix the field names of the
// six kinds, so that emitters and readers agree. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Scenara::Runtime {

struct AppEvent {
  // std::monostate as the event's value: the fields are its value, as one object.
  using Value = std::variant<std::monostate, std::string, int64_t, bool>;
  int64_t ms = 0;
  // "screen", "modal", "request", "status", "text" or "save".
  std::string kind;
  Value value;
  // Further named fields, in the order they are written (beside the kind, or inside it).
  std::vector<std::pair<std::string, Value>> fields;

  // The named field, or none.
  const Value* Field(const std::string& name) const;
};

class AppTranscript {
 public:
  using Sink = std::function<void(const AppEvent&)>;

  // The current world's sink (none: stop recording). Without a world nothing is kept.
  static void SetSink(Sink sink);
  static bool IsRecording();
  // Stamps ms and hands the event to the sink, if there is one.
  static void Emit(AppEvent event);

  // {"screen": name} as a screen opens.
  static void Screen(const std::string& name);
  // {"modal": key}: the text key of a modal as it shows.
  static void Modal(const std::string& textKey);
  // {"request": call code, "outcome": "ok" or the failure's kind} when a request has answered.
  static void Request(const std::string& callCode, const std::string& outcome);
  // {"status": {"points", "tickets", "rubies"}}: the counters after a user status.
  static void Status(int64_t points, int64_t tickets, int64_t rubies);
  // {"text": text, "speaker": name (absent for narration)} as story text shows.
  static void Text(const std::string& text, const std::optional<std::string>& speaker);
  // {"save": "local" or "upload", "drama", "episode", "chapter", "command"}.
  static void Save(const std::string& where, const std::string& drama, const std::string& episode,
                   const std::string& chapter, const std::optional<std::string>& commandId);
};

}  // namespace Scenara::Runtime
