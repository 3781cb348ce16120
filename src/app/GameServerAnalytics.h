#pragma once
// The analytics hub as the game-server client's analytics side: the queued events the login and
// user-status requests carry, their acknowledgement, the server's "stop queueing" answer, and the
// story context that the client learns from the save it loads. The hub must outlive the adapter
// (the composition root makes the hub first and the client after it). Main thread.
#include "server/client/GameServerClient.h"
#include "services/AnalyticsHub.h"

namespace Scenara::Player::DramaApp {

class GameServerAnalytics : public IGameServerAnalytics {
 public:
  explicit GameServerAnalytics(AnalyticsHub& hub) : hub_(hub) {}
  bool HasPending() override { return hub_.HasPending(); }
  std::string GetPayload() override { return hub_.GetPayload(); }
  void Remove(const std::optional<std::set<std::string>>& ids) override { hub_.Remove(ids); }
  void Disable() override { hub_.Disable(); }
  void SetStoryContext(int32_t episode, int32_t chapter,
                       const std::optional<std::map<std::string, std::string>>& metrics) override {
    hub_.SetStoryContext(episode, chapter, metrics);
  }

 private:
  AnalyticsHub& hub_;
};

}  // namespace Scenara::Player::DramaApp
