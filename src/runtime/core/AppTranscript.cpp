/*
 * Builds app events and passes them to one sink kept as a service of the current world. The
 * helpers each fill in a kind, a value and named fields, then go through Emit, which sets the time
 * and calls the sink. While no sink is set, they return before building an event.
 */
#include "runtime/core/AppTranscript.h"

#include <cmath>

#include "runtime/core/WorldService.h"

namespace Scenara::Runtime {
namespace {
struct TranscriptSink {
  AppTranscript::Sink sink;
};
}  // namespace

// Linear search where the first match wins; the pointer leads into fields, so adding to that
// vector can invalidate it.
const AppEvent::Value* AppEvent::Field(const std::string& name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return &value;
  return nullptr;
}

void AppTranscript::SetSink(Sink sink) {
  if (auto* s = CurrentWorldService<TranscriptSink>()) s->sink = std::move(sink);
}

bool AppTranscript::IsRecording() {
  auto* s = FindCurrentWorldService<TranscriptSink>();
  return s && s->sink;
}

void AppTranscript::Emit(AppEvent event) {
  auto* s = FindCurrentWorldService<TranscriptSink>();
  if (!s || !s->sink) return;
  // Overwrites the 0 the helpers put there: an unscaled time of 0.5 s becomes 500.
  event.ms = std::llround(World::Current()->GetTime().unscaledTime * 1000.0);
  // A sink that stops recording from inside itself must not be destroyed while it runs.
  auto sink = s->sink;
  sink(event);
}

void AppTranscript::Screen(const std::string& name) {
  if (IsRecording()) Emit({0, "screen", name, {}});
}

void AppTranscript::Modal(const std::string& textKey) {
  if (IsRecording()) Emit({0, "modal", textKey, {}});
}

void AppTranscript::Request(const std::string& callCode, const std::string& outcome) {
  if (IsRecording()) Emit({0, "request", callCode, {{"outcome", outcome}}});
}

void AppTranscript::Status(int64_t points, int64_t tickets, int64_t rubies) {
  if (IsRecording())
    Emit({0, "status", std::monostate{}, {{"points", points}, {"tickets", tickets}, {"rubies", rubies}}});
}

void AppTranscript::Text(const std::string& text, const std::optional<std::string>& speaker) {
  if (!IsRecording()) return;
  AppEvent e{0, "text", text, {}};
  // Narration gets no speaker field at all, so Field("speaker") gives null for it instead of an
  // empty string.
  if (speaker) e.fields.emplace_back("speaker", *speaker);
  Emit(std::move(e));
}

void AppTranscript::Save(const std::string& where, const std::string& drama, const std::string& episode,
                         const std::string& chapter, const std::optional<std::string>& commandId) {
  if (!IsRecording()) return;
  AppEvent e{0, "save", where, {{"drama", drama}, {"episode", episode}, {"chapter", chapter}}};
  if (commandId) e.fields.emplace_back("command", *commandId);
  Emit(std::move(e));
}

}  // namespace Scenara::Runtime
