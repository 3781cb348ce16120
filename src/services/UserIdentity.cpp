/*
 * Settles the installation's two identifiers at construction and answers games sign-in requests.
 * The identifiers live in the preferences with a copy in a user-data file, and either side can
 * refill the other. Sign-in reports its progress to the category log and hands the player id, or
 * nothing, to the caller's callback.
 */
#include "services/UserIdentity.h"

#include "content/UserDataFiles.h"
#include "player/data/ServiceRecords.h"
#include "player/serialization/BinarySerializer.h"
#include "services/CategoryLog.h"
#include "services/DeviceIdentity.h"
#include "services/TextUnits.h"

namespace Scenara::Player::DramaApp {

UserIdentity::UserIdentity(Runtime::Preferences& prefs, std::string gamesSignInValue,
                           std::unique_ptr<Platform::IGamesSignIn> signIn)
    : prefs_(prefs), gamesSignInValue_(std::move(gamesSignInValue)), signIn_(std::move(signIn)) {
  // Must run before the two GetOrCreate calls: they would fill empty preferences with new
  // identifiers, and the backup would then no longer be restored.
  BackupUUID();
  uuid_ = DeviceIdentity::GetOrCreateUuid(prefs_);
  guid_ = DeviceIdentity::GetOrCreateGuid(prefs_);
  if (SignInEnabled()) {
    CategoryLog::LogGamesSignIn("in");
    signIn_->Activate();
    CategoryLog::LogGamesSignIn("pr");
  }
}

void UserIdentity::BackupUUID() {
  if (DeviceIdentity::GetUuid(prefs_).empty() || DeviceIdentity::GetGuid(prefs_).empty()) {
    try {
      if (auto bytes = UserDataFiles::ReadFile(kBackupFileName)) {
        DeserializeOptions options;
        // Builds a UG whatever type name the bytes carry.
        options.typeFactory = [](const std::string&) { return std::make_shared<Data::UG>(); };
        // The file holds two short texts.
        options.maxPayloadSize = 1u << 20;
        options.maxValues = 1024;
        options.maxTextBytes = 1u << 20;
        auto ug = BinarySerializer::Deserialize<Data::UG>(*bytes, options);
        // Both texts must be present, and both are then stored, even if just one was missing, so
        // the two identifiers always come from the same pair.
        if (ug && ug->u && !ug->u->empty() && ug->g && !ug->g->empty()) {
          prefs_.SetString(DeviceIdentity::kUuidKey, *ug->u);
          prefs_.SetString(DeviceIdentity::kGuidKey, *ug->g);
          prefs_.Save();
        }
      }
    } catch (...) {
      // Nothing is restored from a backup that cannot be read.
    }
  }
  // An existing backup is left untouched; the code below writes one only when there is none.
  if (UserDataFiles::ReadFile(kBackupFileName)) return;
  try {
    Data::UG ug;
    ug.u = DeviceIdentity::GetOrCreateUuid(prefs_);
    ug.g = DeviceIdentity::GetOrCreateGuid(prefs_);
    SerializeOptions options;
    options.compression = SerializerCompression::CompressionDeflate;
    if (auto bytes = BinarySerializer::Serialize(ug, options)) UserDataFiles::WriteFile(kBackupFileName, *bytes);
  } catch (...) {
    // A failed write is tried again at the next start.
  }
}

// Absent and empty texts come back unchanged, so the difference between them survives.
std::optional<std::string> UserIdentity::ClampStr(const std::optional<std::string>& s, size_t n) {
  if (!s || s->empty()) return s;
  return TextUnits::FirstCodePoints(*s, n);
}

void UserIdentity::AuthGPG(std::function<void(std::optional<std::string>)> onFinished) {
  // Exactly once, whatever the service does.
  auto finish = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(onFinished));
  auto answer = [finish](std::optional<std::string> id) {
    // The callback is taken out before it runs, so a second or nested answer finds nothing to
    // call. Copies of this lambda share the one slot.
    auto f = std::exchange(*finish, nullptr);
    if (f) f(std::move(id));
  };
  if (!SignInEnabled()) {
    answer(std::nullopt);
    return;
  }
  CategoryLog::LogGamesSignIn("au");
  if (!signIn_->HasLocalPlayer()) {
    CategoryLog::LogGamesSignIn("ln");
    answer(std::nullopt);
    return;
  }
  if (signIn_->IsAuthenticated()) {
    const std::string id = signIn_->PlayerId();
    if (!id.empty()) {
      // The log receives just the first four code points of the id, while the callback gets it
      // whole.
      CategoryLog::LogGamesSignIn(ClampStr(id, 4));
      answer(id);
      return;
    }
  }
  try {
    Platform::IGamesSignIn* service = signIn_.get();
    // A player already signed in but with an empty id also arrives here. Success with an empty id
    // counts as failure, so the caller never receives an empty id.
    service->Authenticate([service, answer](bool success) {
      const std::string id = success ? service->PlayerId() : "";
      if (success && !id.empty()) {
        CategoryLog::LogGamesSignIn(ClampStr(id, 4));
        answer(id);
      } else {
        CategoryLog::LogGamesSignIn("an");
        answer(std::nullopt);
      }
    });
  } catch (...) {
    // If the service had already answered before throwing, the answer below does nothing and the
    // first result stands.
    CategoryLog::LogGamesSignIn("ex");
    answer(std::nullopt);
  }
}

}  // namespace Scenara::Player::DramaApp
