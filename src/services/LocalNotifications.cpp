/*
 * Turns reminder requests into platform notifications through a service held in per-world state.
 * Schedule and Cancel both fetch that state, create the desktop service if none is set, and then
 * call it. The state also remembers whether the channel is registered, which must happen before
 * the first notification is sent on it. Replacing the service resets that flag.
 */
#include "services/LocalNotifications.h"

#include <exception>

#include "platform/DesktopNotificationService.h"
#include "runtime/core/Log.h"
#include "runtime/core/WorldService.h"

namespace Scenara::Player::DramaApp {

namespace {

// The current world's service and whether the channel was registered with it (a world service).
struct State {
  std::shared_ptr<Platform::INotificationService> service;
  bool channelRegistered = false;
};

// The current world's state; without a world a fresh one for this call (the desktop's service,
// the channel registered again).
std::shared_ptr<State> GetState() {
  if (auto state = Runtime::ShareCurrentWorldService<State>()) return state;
  return std::make_shared<State>();
}

// Creation waits until a service is needed, which is also why storing a null service is enough to
// return to the desktop one.
Platform::INotificationService& Service(State& s) {
  if (!s.service) s.service = std::make_shared<Platform::DesktopNotificationService>();
  return *s.service;
}

}  // namespace

void LocalNotifications::SetService(std::shared_ptr<Platform::INotificationService> service) {
  State* s = Runtime::CurrentWorldService<State>();
  if (!s) {
    if (service) Runtime::Log::Warning("LocalNotifications::SetService while no World exists; the service is not kept");
    return;
  }
  // The new service has not seen the channel, so the flag must fall together with the swap.
  s->service = std::move(service);
  s->channelRegistered = false;
}

void LocalNotifications::Schedule(int id, const std::string& title, const std::string& text, int delaySeconds) {
  try {
    // Read before the service is created or the channel registered, so time spent there does not
    // push the reminder later.
    const auto now = std::chrono::system_clock::now();
    const std::shared_ptr<State> state = GetState();
    State& s = *state;
    auto& service = Service(s);
    if (!s.channelRegistered) {
      Platform::NotificationChannel channel;
      channel.id = kChannelId;
      channel.name = "Game";
      channel.description = " ";
      channel.importance = Platform::NotificationChannel::Importance::Default;
      service.RegisterChannel(channel);
      // Set after the call returns: if registration throws, the flag stays false and the next
      // Schedule tries again.
      s.channelRegistered = true;
    }
    Platform::LocalNotification n;
    n.id = id;
    n.title = title;
    n.text = text;
    n.smallIcon = "notification_small";
    n.largeIcon = "notification";
    n.accentColor = {0.0f, 0.86f, 1.0f, 1.0f};
    n.fireTime = now + std::chrono::seconds(delaySeconds);
    n.channel = kChannelId;
    service.Send(n);
  } catch (const std::exception& e) {
    Runtime::Log::Error(e.what());
  }
}

void LocalNotifications::Cancel(int id) {
  try {
    const std::shared_ptr<State> state = GetState();
    Service(*state).Cancel(id);
  } catch (const std::exception& e) {
    Runtime::Log::Error(e.what());
  }
}

}  // namespace Scenara::Player::DramaApp
