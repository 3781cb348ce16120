#include "services/LocalNotifications.h"

#include <exception>

#include "platform/DesktopNotificationService.h"
#include "runtime/core/Log.h"

namespace Scenara::Player::DramaApp {

namespace {

struct State {
  std::shared_ptr<Platform::INotificationService> service;
  bool channelRegistered = false;
};

State& GetState() {
  static State state;
  return state;
}

Platform::INotificationService& Service() {
  auto& s = GetState();
  if (!s.service) s.service = std::make_shared<Platform::DesktopNotificationService>();
  return *s.service;
}

}  // namespace

void LocalNotifications::SetService(std::shared_ptr<Platform::INotificationService> service) {
  auto& s = GetState();
  s.service = std::move(service);
  s.channelRegistered = false;
}

void LocalNotifications::Schedule(int id, const std::string& title, const std::string& text, int delaySeconds) {
  try {
    const auto now = std::chrono::system_clock::now();
    auto& s = GetState();
    auto& service = Service();
    if (!s.channelRegistered) {
      Platform::NotificationChannel channel;
      channel.id = kChannelId;
      channel.name = "Game";
      channel.description = " ";
      channel.importance = Platform::NotificationChannel::Importance::Default;
      service.RegisterChannel(channel);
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
    Service().Cancel(id);
  } catch (const std::exception& e) {
    Runtime::Log::Error(e.what());
  }
}

}  // namespace Scenara::Player::DramaApp
