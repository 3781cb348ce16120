#pragma once
// INotificationService: the platform's local notifications: a channel registered once, then
// notifications with an id, texts, icons, an accent colour and a fire time; a later notification
// of the same id replaces the earlier; Cancel drops a pending one and withdraws a shown one.
// RecordingNotificationService keeps what it was given (tests). Main thread only.
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace Scenara::Platform {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  enum class Importance { Low, Default, High } importance = Importance::Default;
};

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::array<float, 4> accentColor{0, 0, 0, 1};  // red, green, blue, alpha
  std::chrono::system_clock::time_point fireTime;
  std::string channel;
};

class INotificationService {
 public:
  virtual ~INotificationService() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void Send(const LocalNotification& notification) = 0;
  virtual void Cancel(int id) = 0;
};

class RecordingNotificationService : public INotificationService {
 public:
  void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
  void Send(const LocalNotification& n) override {
    sent.push_back(n);
    scheduled[n.id] = n;
  }
  void Cancel(int id) override {
    cancelled.push_back(id);
    scheduled.erase(id);
  }
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotification> sent;
  std::vector<int> cancelled;
  std::map<int, LocalNotification> scheduled;
};

}  // namespace Scenara::Platform
