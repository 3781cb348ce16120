/*
 * Turns each reported event into one JSON string, stores it and passes that same string to the
 * listener, if one is set.
 */
#include "player/headless/Transcript.h"

namespace Scenara::Player {

void Transcript::Add(const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line;
  line["ms"] = clock_ ? clock_() : 0;
  for (const auto& [key, value] : fields.items()) line[key] = value;
  // The replace handler substitutes invalid UTF-8 bytes, where the default strict one would throw.
  lines_.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (listener_) listener_(lines_.back());
}

void Transcript::SetListener(std::function<void(const std::string&)> listener) {
  listener_ = std::move(listener);
  if (listener_)
    for (const auto& l : lines_) listener_(l);
}

std::string Transcript::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

}  // namespace Scenara::Player
