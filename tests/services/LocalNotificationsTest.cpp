// Local notifications: the channel registered once, the notification's fields, the fire time
// from the device clock at the call, and failures kept inside.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "platform/NotificationService.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "services/LocalNotifications.h"

namespace Scenara::Player::DramaApp {
namespace {

using namespace std::chrono;

struct ThrowingService : Platform::INotificationService {
  void RegisterChannel(const Platform::NotificationChannel&) override {}
  void Send(const Platform::LocalNotification&) override { throw std::runtime_error("notifications are off"); }
  void Cancel(int) override { throw std::runtime_error("cancel refused"); }
};

// The service set belongs to the test's world and goes with it.
TEST(LocalNotifications, ScheduleRegistersTheChannelOnceAndSendsTheNotification) {
  Runtime::World world;
  auto service = std::make_shared<Platform::RecordingNotificationService>();
  LocalNotifications::SetService(service);
  const auto before = system_clock::now();
  LocalNotifications::Schedule(10002, "We miss you", "Come back to the story", 604800);
  const auto after = system_clock::now();
  LocalNotifications::Cancel(10001);
  LocalNotifications::Schedule(10001, "Ticket", "A free ticket is ready", 0);

  ASSERT_EQ(service->channels.size(), 1u);
  const auto& channel = service->channels[0];
  EXPECT_EQ(channel.id, "default");
  EXPECT_EQ(channel.name, "Game");
  EXPECT_EQ(channel.description, " ");
  EXPECT_EQ(channel.importance, Platform::NotificationChannel::Importance::Default);

  ASSERT_EQ(service->sent.size(), 2u);
  const auto& n = service->sent[0];
  EXPECT_EQ(n.id, 10002);
  EXPECT_EQ(n.title, "We miss you");
  EXPECT_EQ(n.text, "Come back to the story");
  EXPECT_EQ(n.smallIcon, "notification_small");
  EXPECT_EQ(n.largeIcon, "notification");
  EXPECT_EQ(n.channel, "default");
  EXPECT_FLOAT_EQ(n.accentColor[0], 0.0f);
  EXPECT_FLOAT_EQ(n.accentColor[1], 0.86f);
  EXPECT_FLOAT_EQ(n.accentColor[2], 1.0f);
  EXPECT_FLOAT_EQ(n.accentColor[3], 1.0f);
  // The device clock at the call, plus the delay.
  EXPECT_GE(n.fireTime, before + seconds(604800));
  EXPECT_LE(n.fireTime, after + seconds(604800));
  EXPECT_EQ(service->cancelled, std::vector<int>{10001});

  // A new service gets the channel again.
  auto next = std::make_shared<Platform::RecordingNotificationService>();
  LocalNotifications::SetService(next);
  LocalNotifications::Schedule(1, "t", "x", 5);
  EXPECT_EQ(next->channels.size(), 1u);
  {
    Runtime::World other;  // a world of its own, with its own service
    auto third = std::make_shared<Platform::RecordingNotificationService>();
    LocalNotifications::SetService(third);
    LocalNotifications::Schedule(2, "t", "x", 5);
    EXPECT_EQ(third->sent.size(), 1u);
  }
  LocalNotifications::Schedule(3, "t", "x", 5);
  EXPECT_EQ(next->sent.size(), 2u);
}

TEST(LocalNotifications, FailuresAreLoggedAndStayInside) {
  Runtime::World world;
  LocalNotifications::SetService(std::make_shared<ThrowingService>());
  Runtime::CapturingLogSink log;
  EXPECT_NO_THROW(LocalNotifications::Schedule(1, "t", "x", 5));
  EXPECT_NO_THROW(LocalNotifications::Cancel(1));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "notifications are off"));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "cancel refused"));
}

}  // namespace
}  // namespace Scenara::Player::DramaApp
