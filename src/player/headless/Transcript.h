#pragma once
// The record of a headless play: one JSON object per line, each starting with the play time
// in ms ("ms") followed by what happened ("call" for view, host and audio calls, "input" for
// script steps). Main thread.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Scenara::Player {

class Transcript {
 public:
  using Clock = std::function<int()>;
  explicit Transcript(Clock clock) : clock_(std::move(clock)) {}

  // Adds one line; `fields` is written after "ms" in its own order.
  void Add(const nlohmann::ordered_json& fields);
  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Text() const;
  // Called with every new line (printing as the play goes); first with the lines so far.
  void SetListener(std::function<void(const std::string&)> listener);

 private:
  Clock clock_;
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace Scenara::Player
