#pragma once
// LocalNotifications: schedules and cancels the app's reminders (the ticket refill notice and the
// weekly reminder) over the platform's notification service. The channel "default" is
// registered once per world, with the first Schedule. The fire time is the device clock at the
// moment of the call plus the delay. Failures are logged and go no further.
// Static; main thread. The service belongs to the current world; without one set, the desktop's
// one is made on first use.
#include <memory>
#include <string>

#include "platform/NotificationService.h"

namespace Scenara::Player::DramaApp {

class LocalNotifications {
 public:
  static constexpr const char* kChannelId = "default";

  static void Schedule(int id, const std::string& title, const std::string& text, int delaySeconds);
  static void Cancel(int id);

  // The service used from now on (the channel is registered again with it); none goes back to
  // the desktop's service.
  static void SetService(std::shared_ptr<Platform::INotificationService> service);
};

}  // namespace Scenara::Player::DramaApp
