/*
 * Registers the members of a save record under a fixed type name and compares two records by their
 * ids and nickname, ignoring ASCII case. The two variable members are registered but take no part
 * in the comparison.
 */
#include "content/storage/SaveData.h"

#include "player/serialization/RecordType.h"

namespace Scenara::Player::DramaApp {

namespace {

// Two unset values are equal, but an unset one differs from an empty string. Only a to z are
// folded, so all other bytes, UTF-8 sequences included, must match exactly.
bool EqualIgnoringCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  if (a->size() != b->size()) return false;
  for (size_t i = 0; i < a->size(); ++i) {
    char x = (*a)[i], y = (*b)[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

const RecordType& SaveData::StaticType() {
  static const RecordType& type = RecordDefinition<SaveData>("Scenara.Player.DramaApp.SaveData")
                                      .Member("nickName", &SaveData::nickName)
                                      .Member("episodeId", &SaveData::episodeId)
                                      .Member("chapterId", &SaveData::chapterId)
                                      .Member("commandId", &SaveData::commandId)
                                      .Member("variables", &SaveData::variables)
                                      .Member("variablesInit", &SaveData::variablesInit)
                                      .Register();
  return type;
}

namespace {
// Runs the registration during static initialisation, so that it does not wait for a first call of
// StaticType.
const bool kRegistered = (SaveData::StaticType(), true);
}  // namespace

bool SaveData::Compare(const SaveData* other) const {
  return other != nullptr && EqualIgnoringCase(commandId, other->commandId) &&
         EqualIgnoringCase(chapterId, other->chapterId) && EqualIgnoringCase(episodeId, other->episodeId) &&
         EqualIgnoringCase(nickName, other->nickName);
}

}  // namespace Scenara::Player::DramaApp
