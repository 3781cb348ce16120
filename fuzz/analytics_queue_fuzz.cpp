// Feeds arbitrary bytes to the reader of the stored analytics queue ("anl.dat" container bytes):
// it may refuse them but must not crash, hang or allocate beyond its limits, and every event it
// keeps must turn into JSON that fits a payload.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "player/data/ServiceRecords.h"
#include "player/data/StoryDataTypes.h"
#include "runtime/core/Log.h"
#include "services/AnalyticsHub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Scenara::Runtime::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  Scenara::Player::RegisterStoryDataTypes();  // the stored event classes, found by name
  using Scenara::Player::DramaApp::AnalyticsHub;
  auto events = AnalyticsHub::DecodeQueue(std::span<const uint8_t>(data, size));
  if (!events) return 0;
  for (const auto& e : *events) {
    if (!e) __builtin_trap();
    const std::string json = e->ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (json.size() > 4 * AnalyticsHub::kPayloadLimit) __builtin_trap();
  }
  return 0;
}
