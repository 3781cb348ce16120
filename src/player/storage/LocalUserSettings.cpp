/*
 * Loads and stores the settings record through the binary serializer, turning failures into
 * defaults when reading and into false when writing. Read notes the file name in the record and
 * Save writes back to that name, so a record made in another way needs a name before it can be
 * saved.
 */
#include "player/storage/LocalUserSettings.h"

#include <exception>

#include "content/UserDataFiles.h"
#include "runtime/core/Log.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/RecordType.h"

namespace Scenara::Player::DramaApp {

using Runtime::Log;

const RecordType& LocalUserSettings::StaticType() {
  using T = LocalUserSettings;
  // The static local makes registration run once, on the first call, even with several threads.
  // The first four fields belong to PlayerSettings, so their member pointers are cast to pointers
  // into this class, matching the record type being defined.
  static const RecordType& type =
      RecordDefinition<T>("Scenara.Player.DramaApp.LocalUserSettings")
          .Member("mainVolume", static_cast<float T::*>(&PlayerSettings::mainVolume))
          .Member("textBackgroundAlpha", static_cast<float T::*>(&PlayerSettings::textBackgroundAlpha))
          .Member("autoModeSpeed", static_cast<float T::*>(&PlayerSettings::autoModeSpeed))
          .Member("textAnimation", static_cast<bool T::*>(&PlayerSettings::textAnimation))
          .Member("language", &T::language)
          .Member("lastAskedForReviewTime", &T::lastAskedForReviewTime)
          .Member("userReviewedAsPerfect", &T::userReviewedAsPerfect)
          .Register();
  return type;
}

std::shared_ptr<LocalUserSettings> LocalUserSettings::Read(const std::string& name) {
  StaticType();
  std::shared_ptr<LocalUserSettings> settings;
  if (auto bytes = UserDataFiles::ReadFile(name)) {
    DeserializeOptions options;
    options.typeFactory = [](const std::string&) -> std::shared_ptr<Record> {
      return std::make_shared<LocalUserSettings>();
    };
    options.onError = [&name](const std::string& message) {
      Log::Warning("LocalUserSettings: " + name + ": " + message);
    };
    // The settings must not stop the program from starting, so an exception while decoding is
    // logged and handled like a missing file.
    try {
      settings = BinarySerializer::Deserialize<LocalUserSettings>(*bytes, options);
    } catch (const std::exception& e) {
      Log::Error("LocalUserSettings: unable to read " + name + ": " + e.what());
      settings.reset();
    }
  }
  // Reached without a record when the file is absent, when decoding gives none and when it throws;
  // all three end in defaults.
  if (!settings) settings = std::make_shared<LocalUserSettings>();
  // The name is not a registered member, so decoding cannot supply it; without this line Save
  // would return false.
  settings->fileName = name;
  return settings;
}

bool LocalUserSettings::Save() const {
  if (fileName.empty()) return false;
  try {
    SerializeOptions options;
    options.compression = SerializerCompression::CompressionDeflate;
    // The class has two bases; the cast hands the serializer its Record side.
    auto bytes = BinarySerializer::Serialize(static_cast<const Record&>(*this), options);
    if (!bytes) {
      Log::Error("LocalUserSettings: unable to serialize the settings");
      return false;
    }
    return UserDataFiles::WriteFile(fileName, *bytes);
  } catch (const std::exception& e) {
    Log::Error(std::string("LocalUserSettings: unable to save the settings: ") + e.what());
    return false;
  }
}

}  // namespace Scenara::Player::DramaApp
