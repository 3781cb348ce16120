#pragma once
// UserIdentity: the installation's user id (Uuid) and install id (Guid), fixed at construction,
// and the games sign-in. The ids live in the stored preferences (DeviceIdentity) and are mirrored
// in the user-data file "ug", so that they come back when the preferences are lost: when either
// preference is empty and "ug" holds both ids, both preferences take them before they are used.
// "ug" is written only when it cannot be read. AuthGPG answers exactly once with the games
// player id, or none; its steps are logged under the crash-report category "gpg".
//
// Owned by the app controller for the app's lifetime; the preferences must outlive it.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/GamesSignIn.h"
#include "runtime/core/Preferences.h"

namespace Scenara::Player::DramaApp {

class UserIdentity {
 public:
  static constexpr const char* kBackupFileName = "ug";

  // gamesSignInValue: the build's configuration value; empty (or no service) leaves sign-in off.
  UserIdentity(Runtime::Preferences& prefs, std::string gamesSignInValue = "",
               std::unique_ptr<Platform::IGamesSignIn> signIn = nullptr);

  const std::string& Uuid() const { return uuid_; }
  const std::string& Guid() const { return guid_; }

  void AuthGPG(std::function<void(std::optional<std::string> playerId)> onFinished);

  // s itself when absent, empty or not longer than n characters, else its first n characters.
  static std::optional<std::string> ClampStr(const std::optional<std::string>& s, size_t n);

 private:
  void BackupUUID();
  bool SignInEnabled() const { return !gamesSignInValue_.empty() && signIn_; }

  Runtime::Preferences& prefs_;
  std::string gamesSignInValue_;
  std::unique_ptr<Platform::IGamesSignIn> signIn_;
  std::string uuid_;
  std::string guid_;
};

}  // namespace Scenara::Player::DramaApp
