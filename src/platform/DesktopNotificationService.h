#pragma once
// DesktopNotificationService: local notifications on a Linux desktop. A notification waits for
// its fire time on a worker thread and is then shown through the desktop's notification service
// (libnotify over the session bus). Without a session bus it is recorded instead (a line in the
// log and an entry in Deliveries). The desktop cannot show anything once the program has ended:
// notifications still pending when the service is destroyed are dropped.
//
// Cancel drops a notification that is still waiting and closes one that is on screen.
// Created and called on the main thread; libnotify is only touched on the worker thread.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/NotificationService.h"

namespace Scenara::Platform {

class DesktopNotificationService : public INotificationService {
 public:
  struct Delivery {
    int id = 0;
    std::string title;
    bool shown = false;     // handed to the desktop's notification service
    std::string outcome;    // "shown", "recorded: no session bus", or the desktop's error
  };

  // appName: the name the desktop shows as the sender.
  explicit DesktopNotificationService(std::string appName = "Scenara");
  ~DesktopNotificationService() override;
  DesktopNotificationService(const DesktopNotificationService&) = delete;
  DesktopNotificationService& operator=(const DesktopNotificationService&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  void Send(const LocalNotification& notification) override;
  void Cancel(int id) override;

  // True when a session bus address is known (DBUS_SESSION_BUS_ADDRESS, or the user's bus socket
  // in XDG_RUNTIME_DIR).
  static bool HasSessionBus();

  std::vector<Delivery> Deliveries() const;
  size_t PendingCount() const;
  // Waits until at least `count` deliveries happened or the timeout passed; true when they did.
  bool WaitForDeliveries(size_t count, std::chrono::milliseconds timeout) const;

 private:
  struct Shown;
  void Run();
  void Deliver(const LocalNotification& n);
  void CloseShown(int id);

  std::string appName_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<LocalNotification> pending_;
  std::vector<int> toClose_;
  std::vector<Delivery> deliveries_;
  std::vector<std::unique_ptr<Shown>> shown_;  // worker thread only
  bool stop_ = false;
  bool initialised_ = false;  // worker thread only
  std::thread worker_;
};

}  // namespace Scenara::Platform
