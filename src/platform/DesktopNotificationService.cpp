/*
 * Delivers timed notifications from one worker thread. Send and Cancel only edit lists under the
 * mutex and wake the worker, which sleeps until the earliest one is due, shows it through
 * libnotify and records the outcome. The libnotify state and the list of shown notifications are
 * touched only by the worker, so they need no lock. The destructor sets the stop flag, wakes the
 * worker and joins it.
 */
#include "platform/DesktopNotificationService.h"

#include <libnotify/notify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "runtime/core/Log.h"

namespace Scenara::Platform {

using Runtime::Log;

// Owns one reference to the libnotify object and gives it back on destruction.
struct DesktopNotificationService::Shown {
  int id = 0;
  NotifyNotification* notification = nullptr;
  ~Shown() {
    if (notification) g_object_unref(notification);
  }
};

DesktopNotificationService::DesktopNotificationService(std::string appName) : appName_(std::move(appName)) {
  // Started in the body, when all members are already constructed, because Run uses them at once.
  worker_ = std::thread([this] { Run(); });
}

DesktopNotificationService::~DesktopNotificationService() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    if (!pending_.empty())
      Log::Info("Notifications: " + std::to_string(pending_.size()) + " pending notification(s) dropped at exit");
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool DesktopNotificationService::HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  // With an error code a missing or unreadable path answers false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
  // The desktop has no channels; the id only tags the notifications as their category.
  Log::Debug("Notifications: channel " + channel.id + " registered");
}

void DesktopNotificationService::Send(const LocalNotification& notification) {
  {
    std::lock_guard lock(mutex_);
    // A waiting notification with the same id is replaced. One already on screen stays until the
    // new one is delivered.
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.id == notification.id; });
    pending_.push_back(notification);
  }
  // The worker and WaitForDeliveries sleep on the same condition variable; waking just one could
  // reach the wrong sleeper.
  changed_.notify_all();
}

void DesktopNotificationService::Cancel(int id) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.id == id; });
    // Queued even if nothing was pending, as the notification may be on screen or being delivered
    // right now; the worker closes it on its next round.
    toClose_.push_back(id);
  }
  changed_.notify_all();
}

std::vector<DesktopNotificationService::Delivery> DesktopNotificationService::Deliveries() const {
  std::lock_guard lock(mutex_);
  return deliveries_;
}

size_t DesktopNotificationService::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

bool DesktopNotificationService::WaitForDeliveries(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Counts every finished delivery, including those only recorded or refused. False when the time
  // runs out first.
  return changed_.wait_for(lock, timeout, [&] { return deliveries_.size() >= count; });
}

void DesktopNotificationService::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Cancellations go before deliveries, so Cancel(5) followed by Send(5) closes the old
    // notification and leaves the new one standing.
    if (!toClose_.empty()) {
      auto ids = std::exchange(toClose_, {});
      lock.unlock();
      for (int id : ids) CloseShown(id);
      lock.lock();
      continue;
    }
    // Among equal times the first in the list wins, which keeps the order of sending.
    auto next = std::min_element(pending_.begin(), pending_.end(),
                                 [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
    if (next == pending_.end()) {
      changed_.wait(lock);
      continue;
    }
    // A copy: the list may change while the lock is released during the wait.
    const auto fireTime = next->fireTime;
    if (fireTime > std::chrono::system_clock::now()) {
      // After any wake-up the loop starts over: if it waits for 18:00 and one for 17:30 is sent,
      // the next round picks the earlier one.
      changed_.wait_until(lock, fireTime);
      continue;
    }
    // Copied and removed before unlocking, since Send and Cancel may change the list during the
    // delivery, which runs without the lock so that callers do not wait for the desktop.
    LocalNotification due = *next;
    pending_.erase(next);
    lock.unlock();
    Deliver(due);
    lock.lock();
  }
  lock.unlock();
  // The references are dropped on this thread, before libnotify is shut down.
  shown_.clear();
  if (initialised_) notify_uninit();
}

void DesktopNotificationService::Deliver(const LocalNotification& n) {
  Delivery delivery;
  delivery.id = n.id;
  delivery.title = n.title;
  if (!HasSessionBus()) {
    delivery.outcome = "recorded: no session bus";
    Log::Info("Notification " + std::to_string(n.id) + " recorded (no session bus): " + n.title);
  } else {
    // Started at the first delivery that finds a bus; after a failure the next delivery tries
    // again.
    if (!initialised_) initialised_ = notify_init(appName_.c_str());
    // Closes an earlier notification with this id, so that the new one takes its place.
    CloseShown(n.id);
    NotifyNotification* notification = notify_notification_new(n.title.c_str(), n.text.c_str(), nullptr);
    notify_notification_set_category(notification, n.channel.c_str());
    notify_notification_set_urgency(notification, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    if (notify_notification_show(notification, &error)) {
      delivery.shown = true;
      delivery.outcome = "shown";
      auto shown = std::make_unique<Shown>();
      shown->id = n.id;
      // The reference passes to Shown here; when showing fails it is released in the other branch
      // instead.
      shown->notification = notification;
      shown_.push_back(std::move(shown));
    } else {
      // The message belongs to the GError, so it has to be read before the error is freed below.
      delivery.outcome = error && error->message ? error->message : "the desktop refused the notification";
      Log::Warning("Notification " + std::to_string(n.id) + " not shown: " + delivery.outcome);
      if (error) g_error_free(error);
      g_object_unref(notification);
    }
  }
  {
    std::lock_guard lock(mutex_);
    deliveries_.push_back(std::move(delivery));
  }
  changed_.notify_all();
}

void DesktopNotificationService::CloseShown(int id) {
  for (auto it = shown_.begin(); it != shown_.end();) {
    if ((*it)->id == id) {
      notify_notification_close((*it)->notification, nullptr);
      // Erasing destroys the Shown and its reference, and returns the next position, so the loop
      // does not advance here.
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Scenara::Platform
