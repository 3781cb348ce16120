#pragma once
// IAnalyticsQueue: what the game-server client sees of the analytics hub. Before it sends a
// request that can carry analytics, and when no such request is in flight, it asks HasPending;
// when true it attaches GetPayload as the analytics call's JSON text (header "X-analytics" "1").
// The reply's acknowledged event ids go to Remove; a successfully decoded reply with the header
// "X-analytics" "0" calls Disable. A failed request changes nothing, so the same events go out
// with a later request. Main thread only.
#include <optional>
#include <set>
#include <string>

namespace Scenara::Player::DramaApp {

class IAnalyticsQueue {
 public:
  virtual ~IAnalyticsQueue() = default;
  // Queueing is enabled and at least one event waits.
  virtual bool HasPending() const = 0;
  // {"list":[...]} with as many events, oldest first, as fit in 10000 UTF-16 code units.
  virtual std::string GetPayload() = 0;
  // Drops the acknowledged events; absent does nothing.
  virtual void Remove(const std::optional<std::set<std::string>>& ids) = 0;
  // Stops queueing for the rest of the run (the stored queue stays).
  virtual void Disable() = 0;
};

}  // namespace Scenara::Player::DramaApp
