#pragma once
// Shared fixtures of the services tests: a fake frame pump over a routine scheduler (game time
// advances only when the test says so) and a user-data folder of its own.
#include <cstdint>
#include <string>

#include "content/AppDataFolder.h"
#include "content/TempFolder.h"
#include "platform/CrashReportMetadata.h"
#include "runtime/core/Routine.h"
#include "runtime/core/World.h"

namespace Scenara::Player::DramaApp::Testing {

class FramePump {
 public:
  explicit FramePump(Runtime::RoutineScheduler& scheduler) : scheduler_(scheduler) {}
  // One frame that ends at now + dt: update phase, then end-of-frame phase.
  void Step(double dt) {
    time_ += dt;
    scheduler_.BeginFrame(++frame_, time_, time_);
    scheduler_.RunUpdatePhase();
    scheduler_.RunEndOfFramePhase();
  }
  // Frames of dt until `seconds` have passed.
  void Run(double seconds, double dt = 0.05) {
    const double end = time_ + seconds - 1e-9;
    while (time_ < end) Step(dt);
  }
  double Now() const { return time_; }

 private:
  Runtime::RoutineScheduler& scheduler_;
  int64_t frame_ = 0;
  double time_ = 0;
};

// A fresh user-data folder for the test's lifetime (held by a world of its own), and empty
// crash-report metadata.
class UserDataScope {
 public:
  UserDataScope() {
    AppDataFolder::Set(temp_.String());
    Platform::CrashReportMetadata::Clear();
  }
  const Player::Testing::TempFolder& Folder() const { return temp_; }
  std::string UserData(const std::string& name) const { return temp_.String() + "/usrdata/" + name; }

 private:
  Runtime::World world_;
  Player::Testing::TempFolder temp_;
};

}  // namespace Scenara::Player::DramaApp::Testing
