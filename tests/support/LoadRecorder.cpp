/*
 * Logs loads and unloads process-wide and lets a load's answer run at once or wait for the test.
 * Record builds the answer, and the log's two answering methods run the held ones in queue order.
 */
#include "support/LoadRecorder.h"

namespace Scenara::Testing {

void LoadLog::Clear() { *this = LoadLog{}; }

void LoadLog::AnswerHeld() {
  // Moved out first, because an answer may start a load that adds to `held` during the loop.
  auto now = std::move(held);
  held.clear();
  for (auto& answer : now) answer();
}

void LoadLog::AnswerAllHeld() {
  while (!held.empty()) {
    auto next = std::move(held.front());
    held.pop_front();
    next();
  }
}

LoadLog& RecordedLoads() {
  static LoadLog log;
  return log;
}

std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& p : paths) joined += (joined.empty() ? "" : "+") + p;
  return joined;
}

void RecordingResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  Record(paths, std::move(onComplete), !paths.empty() && paths[0].rfind("async/", 0) == 0);
}

void RecordingResource::Record(const std::vector<std::string>& paths, std::function<void()> onComplete, bool hold) {
  key_ = JoinPaths(paths);
  RecordedLoads().loads.push_back(key_);
  // The weak pointer expires with the resource, so it is checked before `this` is used. The key is
  // copied, so a later load cannot change this answer's value.
  auto answer = [this, alive = std::weak_ptr<int>(alive_), value = key_, onComplete = std::move(onComplete)] {
    if (alive.expired()) return;
    Value = std::make_shared<std::string>(value);
    if (onComplete) onComplete();
  };
  if (hold) {
    RecordedLoads().held.push_back(std::move(answer));
  } else {
    answer();
  }
}

void RecordingResource::Unload() {
  RecordedLoads().unloads.push_back(key_);
  Value.reset();
}

}  // namespace Scenara::Testing
