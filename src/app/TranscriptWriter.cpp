/*
 * Turns one app event into one JSON line and writes it to a stream, giving up for good after the
 * first failed write. Write calls Format, adds the line break and counts the line.
 */
#include "app/TranscriptWriter.h"

#include <nlohmann/json.hpp>

#include "runtime/core/Log.h"

namespace Scenara::Player::DramaApp {
namespace {
nlohmann::ordered_json ToJson(const Runtime::AppEvent::Value& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else return v;
      },
      value);
}
}  // namespace

std::string TranscriptWriter::Format(const Runtime::AppEvent& event) {
  nlohmann::ordered_json line;
  line["ms"] = event.ms;
  // With x = 1 and no value this gives {"ms":5,"tap":{"x":1}}; with value 2 it gives
  // {"ms":5,"tap":2,"x":1}.
  if (std::holds_alternative<std::monostate>(event.value)) {
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.fields) inner[key] = ToJson(value);
    line[event.kind] = std::move(inner);
  } else {
    line[event.kind] = ToJson(event.value);
    // A field named "ms" or like the kind is dropped here, as it would overwrite the entry already
    // set.
    for (const auto& [key, value] : event.fields)
      if (key != "ms" && key != event.kind) line[key] = ToJson(value);
  }
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TranscriptWriter::Write(const Runtime::AppEvent& event) {
  if (!out_ || failed_) return;
  const std::string text = Format(event) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
    failed_ = true;
    Runtime::Log::Error("the transcript could not be written; the rest of the run is not recorded");
    return;
  }
  // Counts only lines that were written in full and flushed.
  ++lines_;
}

}  // namespace Scenara::Player::DramaApp
