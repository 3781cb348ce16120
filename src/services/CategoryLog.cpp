#include "services/CategoryLog.h"

#include "platform/CrashReportMetadata.h"
#include "services/TextUnits.h"

namespace Scenara::Player::DramaApp {

void CategoryLog::Log(const std::string& key, const std::optional<std::string>& message) {
  try {
    Platform::CrashReportMetadata::Set(key, TextUnits::FirstCodePoints(message.value_or(""), kMaxLength));
  } catch (...) {
    // The crash report is best effort; a status text must never take the caller down.
  }
}

}  // namespace Scenara::Player::DramaApp
