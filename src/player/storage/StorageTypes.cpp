/*
 * Registers the record classes of the user data files by calling each one's StaticType, which
 * makes repeated calls harmless.
 */
#include "player/storage/StorageTypes.h"

#include "player/data/ServiceRecords.h"
#include "player/serialization/RecordType.h"
#include "player/storage/LocalUserSettings.h"
#include "player/storage/SaveData.h"

namespace Scenara::Player::DramaApp {

void RegisterStorageTypes() {
  SaveData::StaticType();
  LocalUserSettings::StaticType();
  Data::LocalSaveData::StaticType();  // the save file's outer record
}

}  // namespace Scenara::Player::DramaApp
