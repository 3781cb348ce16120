// Desktop notifications: recorded without a session bus; shown through libnotify when a bus
// exists (a private bus with a small notification server when none is running; skipped when no
// bus can be had); Cancel drops timers still pending and closes what is shown.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DesktopNotificationService.h"

namespace Scenara::Platform {
namespace {

using namespace std::chrono;

// The fire time is absolute, taken from the clock at this call: a delay of zero is due at once,
// and hours(1) stays pending for the whole test.
LocalNotification Note(int id, const std::string& title, system_clock::duration delay) {
  LocalNotification n;
  n.id = id;
  n.title = title;
  n.text = "text of " + title;
  n.channel = "default";
  n.fireTime = system_clock::now() + delay;
  return n;
}

TEST(DesktopNotifications, RecordedWithoutASessionBus) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("XDG_RUNTIME_DIR");
  // D-Bus clients can also find a bus through a socket in XDG_RUNTIME_DIR, so both variables are
  // removed before this check.
  ASSERT_FALSE(DesktopNotificationService::HasSessionBus());
  DesktopNotificationService service;
  service.Send(Note(1, "later", hours(1)));
  service.Send(Note(2, "replaced", hours(1)));
  // Reusing id 2 replaces the note still waiting under it. Of three sends, one is replaced and one
  // cancelled, which leaves the single delivery expected below.
  service.Send(Note(2, "now", seconds(0)));
  service.Cancel(1);
  ASSERT_TRUE(service.WaitForDeliveries(1, seconds(10)));
  EXPECT_EQ(service.PendingCount(), 0u);  // the cancelled timer is gone
  const auto d = service.Deliveries();
  // ASSERT, not EXPECT: the lines below index d[0].
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].id, 2);
  EXPECT_EQ(d[0].title, "now");
  EXPECT_FALSE(d[0].shown);
  EXPECT_EQ(d[0].outcome, "recorded: no session bus");
}

// A minimal org.freedesktop.Notifications server on its own GLib main loop.
class FakeNotificationServer {
 public:
  // Blocks until Run has finished its setup, so Owned() is settled and loop_ is set once the
  // constructor returns.
  explicit FakeNotificationServer(const std::string& address) {
    ready_ = false;
    // Started in the body because thread_ is declared before the other members: started from the
    // initializer list, Run could use them before they are initialised.
    thread_ = std::thread([this, address] { Run(address); });
    while (!ready_) std::this_thread::sleep_for(milliseconds(2));
  }
  ~FakeNotificationServer() {
    if (loop_) g_main_loop_quit(loop_);
    // Run closes its connection before it returns, so after the join no callback can still use
    // this object.
    thread_.join();
  }
  // False when another notification server already holds the name, or when the connection or the
  // request failed.
  bool Owned() const { return owned_; }
  // Returns a copy made under the lock, since OnCall appends on the loop's thread while the test
  // reads.
  std::vector<std::string> Summaries() {
    std::lock_guard lock(mutex_);
    return summaries_;
  }
  std::vector<uint32_t> Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  // GDBus checks incoming calls against this description before it calls OnCall, which is why the
  // handler unpacks arguments without testing their types.
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
      "</interface></node>";

  // Runs on the server thread. Each branch must answer exactly once, because returning a value
  // consumes the invocation. The last branch serves GetServerInformation, the one method of kXml
  // not named above it.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* server = static_cast<FakeNotificationServer*>(self);
    const std::string name = method;
    if (name == "Notify") {
      const gchar* summary = nullptr;
      // Argument 3 is the summary, after the application name, the replaced id and the icon. "&s"
      // borrows the string from params, so it is copied into the list below.
      g_variant_get_child(params, 3, "&s", &summary);
      {
        std::lock_guard lock(server->mutex_);
        server->summaries_.push_back(summary ? summary : "");
      }
      // Ids start at 101, as nextId_ is raised from 100 first. It needs no lock: only this thread
      // touches it.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++server->nextId_));
    } else if (name == "CloseNotification") {
      guint32 id = 0;
      g_variant_get(params, "(u)", &id);
      {
        std::lock_guard lock(server->mutex_);
        // This is the id handed out by Notify, such as 101, not the LocalNotification id.
        server->closed_.push_back(id);
      }
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "scenara", "1", "1.2"));
    }
  }

  void Run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // Must come before the object is registered: GDBus delivers its calls to the context that is
    // the thread default at registration, and loop_ runs this one.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* info = nullptr;
    if (connection) {
      info = g_dbus_node_info_new_for_xml(kXml, nullptr);
      static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
      // Registered before the name is requested, so a client that finds the name also finds the
      // object.
      g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                        this, nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 code = 0;
        g_variant_get(reply, "(u)", &code);
        // Reply code 1 means primary owner. With queueing refused, a name held by someone else
        // gives another code and owned_ stays false.
        owned_ = code == 1;
        g_variant_unref(reply);
      }
    } else if (error) {
      g_error_free(error);
    }
    loop_ = g_main_loop_new(context, FALSE);
    // Set on failure too, otherwise the constructor would wait forever.
    ready_ = true;
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    if (connection) {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    if (info) g_dbus_node_info_unref(info);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> owned_{false};
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> summaries_;
  std::vector<uint32_t> closed_;
  uint32_t nextId_ = 100;
};

// A private session bus for the test, when dbus-daemon is installed.
struct PrivateBus {
  std::string address;
  long pid = 0;
  PrivateBus() {
    // The daemon forks, so the pipe ends while the bus lives on. It prints its address, then its
    // pid, one per line. If it is not installed, the shell prints nothing here and address and pid
    // keep their empty values.
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512] = {};
    if (std::fgets(line, sizeof(line), out)) address = line;
    if (std::fgets(line, sizeof(line), out)) pid = std::atol(line);
    ::pclose(out);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
  }
  ~PrivateBus() {
    // The check matters: kill with pid 0 would signal the test's own process group.
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  }
};

TEST(DesktopNotifications, ShownThroughLibnotifyWhenASessionBusExists) {
  // Declared before the server, so it is destroyed after it and the bus outlives the server's
  // connection.
  std::unique_ptr<PrivateBus> privateBus;
  const char* existing = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string address = existing ? existing : "";
  if (address.empty()) {
    privateBus = std::make_unique<PrivateBus>();
    if (privateBus->address.empty() || privateBus->pid <= 0)
      GTEST_SKIP() << "no session bus, and dbus-daemon could not start one: desktop notifications are only recorded";
    address = privateBus->address;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  FakeNotificationServer server(address);
  {
    DesktopNotificationService service("scenara-test");
    service.Send(Note(7, "Ticket ready", milliseconds(0)));
    service.Send(Note(8, "pending", hours(1)));
    ASSERT_TRUE(service.WaitForDeliveries(1, seconds(20)));
    const auto d = service.Deliveries();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].shown) << d[0].outcome;
    // Cancel withdraws the shown one and drops the pending timer.
    service.Cancel(7);
    service.Cancel(8);
    EXPECT_EQ(service.PendingCount(), 0u);
    // On a desktop with its own notification server the note went there, and this server has
    // nothing to compare.
    if (server.Owned()) {
      EXPECT_EQ(server.Summaries(), std::vector<std::string>{"Ticket ready"});
      // Polls for up to 10 s (2000 times 5 ms), because the close request is recorded on the
      // server's thread.
      for (int i = 0; i < 2000 && server.Closed().empty(); ++i) std::this_thread::sleep_for(milliseconds(5));
      // One close only: id 8 was still pending, so there was nothing on screen to withdraw.
      EXPECT_EQ(server.Closed().size(), 1u);
    }
  }
  if (privateBus) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace Scenara::Platform
