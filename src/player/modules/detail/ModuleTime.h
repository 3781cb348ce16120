#pragma once
// Small helpers shared by the command modules.
#include <cstdint>
#include <optional>
#include <string>

namespace Scenara::Player {

class TimelineAnimator;

// The smallest time in seconds that the timeline's seconds-to-ms rule maps to at least ms.
float SecondsAtLeastMs(int32_t ms);
// Start of the timeline's last segment, in seconds (where newly added entries must lie).
float LastSegmentStartSeconds(const TimelineAnimator& timeline);

inline bool IsEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

}  // namespace Scenara::Player
