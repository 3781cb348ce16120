#pragma once
// CategoryLog: the latest short status text of a few subsystems, kept in the crash-report
// metadata (one entry per category key) so that a crash report shows, for example, which ad
// network was on screen. A text is cut to its first 1024 code points; an absent text stores the
// empty text. Never fails. Static; main thread (the metadata itself takes any thread).
#include <optional>
#include <string>

namespace Scenara::Player::DramaApp {

class CategoryLog {
 public:
  static constexpr size_t kMaxLength = 1024;

  static void Log(const std::string& key, const std::optional<std::string>& message);

  static void LogSuspend(const std::optional<std::string>& message) { Log("suspend", message); }
  static void LogUserId(const std::optional<std::string>& message) { Log("userID", message); }
  static void LogAd(const std::optional<std::string>& message) { Log("ad", message); }
  static void LogGamesSignIn(const std::optional<std::string>& message) { Log("gpg", message); }
  static void LogUi(const std::optional<std::string>& message) { Log("ui", message); }
  static void LogPush(const std::optional<std::string>& message) { Log("firebase", message); }
};

}  // namespace Scenara::Player::DramaApp
