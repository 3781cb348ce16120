/*
 * Describes the batches that save, load, advance, jump, restart and reset reading progress,
 * together with their replies. Each request derives from ProgressBatchSetters with itself as the
 * argument, and that base walks the request's wire table to copy one value into each engaged call
 * that has the matching member. A caller thus sets a drama, episode or chapter once per batch and
 * does not touch the calls. Positions go out as decimal text and come back in the save slots as
 * integers. Replies are keyed by call code, and their members are optional or lists.
 */
#pragma once
// Reading-progress records: saving a position ("050004" with the nickname "050015" and the
// volume report "011006"), save slots and nicknames, loading progress and moving on to the next
// chapter ("050008"), ending a chapter ("050017"), jumping ("050019"), restarting ("050009") and
// resetting ("050006").
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "server/records/UserStatusRecords.h"

namespace Scenara::Player::DramaApp {

// Writes `value` into `member` of every call of the batch that has such a member; see
// ProgressBatchSetters. Required: at least one call type of the batch must have the member.
#define SCENARA_SET_ON_CALLS(Required, member, value)                     \
  this->template ForEachCall<Required>([v = (value)](auto& call) {        \
    if constexpr (requires { call.member; }) {                            \
      call.member = v;                                                    \
      return std::true_type{};                                            \
    } else {                                                              \
      return std::false_type{};                                           \
    }                                                                     \
  })

// The setters of the progress batches. Each writes one value, as the server expects it (decimal
// or invariant float text), into that member of every call of the batch which has it, and skips
// the calls the batch does not send (empty). The calls are the batch's wire members, so a call
// added to a batch's wire table takes the values at once. A setter none of whose calls has the
// member does not compile.
template <class Batch>
class ProgressBatchSetters {
 public:
  // The macro converts the value once, keeps it in the lambda's capture and copies it into each
  // matching call. It has to be a copy: a move would leave nothing for the next call, and a
  // SaveGameProgressRequest alone has three calls with a drama_id.
  void SetDramaId(int32_t id) { SCENARA_SET_ON_CALLS(true, drama_id, DecimalText(id)); }
  // Which calls are reached decides what is asked for. In a JumpToChapterRequest the id goes to
  // the jump and to EpisodeSaveListCall; in a NextChapterRequest the SaveListCall has no
  // episode_id, so its list still covers the whole story.
  void SetEpisodeId(int32_t id) { SCENARA_SET_ON_CALLS(true, episode_id, DecimalText(id)); }
  // A call with a "point" (the save call) also gets the chapter position minus 1 there.
  void SetChapterId(int32_t chapter) {
    // Required is true here and false for point, because batches such as NextChapterRequest have a
    // chapter_id but no point, and a required point would stop them from compiling.
    SCENARA_SET_ON_CALLS(true, chapter_id, DecimalText(chapter));
    // Chapter 1 gives chapter_id "1" and point "0"; chapter 5 gives "5" and "4". The cast to
    // int64_t comes before the subtraction, so even the smallest int32_t value cannot overflow.
    SCENARA_SET_ON_CALLS(false, point, DecimalText(static_cast<int64_t>(chapter) - 1));
  }
  void SetStoryId(int32_t id) { SCENARA_SET_ON_CALLS(true, story_id, DecimalText(id)); }
  void SetCommandId(int32_t id) { SCENARA_SET_ON_CALLS(true, command_id, DecimalText(id)); }
  // Slots are not range-checked here; the number is turned into text as given.
  void SetSaveSlot(int32_t slot) { SCENARA_SET_ON_CALLS(true, save_slot, DecimalText(slot)); }
  // The text is moved once, into the lambda's capture, and copied from there into the calls.
  // Passing std::nullopt clears the member in those calls and does not leave the former text.
  void SetData(std::optional<std::string> data) { SCENARA_SET_ON_CALLS(true, data, std::move(data)); }
  void SetNickname(std::optional<std::string> nickname) {
    SCENARA_SET_ON_CALLS(true, nickname, std::move(nickname));
  }
  // Only a batch with a VolumeReportCall member carries volumes, which here means
  // SaveGameProgressRequest. The value is not clamped.
  void SetSystemVolume(float volume) { SCENARA_SET_ON_CALLS(true, systemvol, InvariantFloatText(volume)); }
  void SetAppVolume(float volume) { SCENARA_SET_ON_CALLS(true, appvol, InvariantFloatText(volume)); }
  // The class has no data, so this always yields true. It has to exist because the defaulted
  // equality of each derived batch compares its base class too and would otherwise be deleted.
  bool operator==(const ProgressBatchSetters&) const = default;

 protected:
  // Calls visit(call) for every call the batch sends; visit returns whether the call type has
  // the member (std::true_type or std::false_type).
  template <bool Required, class Visit>
  void ForEachCall(Visit visit) {
    // Valid only because the object really is a Batch; a request that named another request as its
    // template argument would make this cast undefined behaviour.
    Batch& batch = static_cast<Batch&>(*this);
    // std::apply unpacks the table of fields into a parameter pack, so the folds below handle the
    // calls in wire-table order. A call missing from the table is not reached by any setter, even
    // if the struct declares it.
    std::apply(
        [&](const auto&... field) {
          // decltype does not evaluate its operand, so dereferencing an empty optional here is
          // harmless. The fold is true as soon as one call type has the member. The statement
          // after it does the work: it tests each optional before dereferencing it, and the void
          // casts give both branches of the conditional the same type.
          static_assert(!Required || (decltype(visit(*(batch.*(field.member))))::value || ...),
                        "no call of this batch has the member this setter writes");
          (..., (batch.*(field.member) ? void(visit(*(batch.*(field.member)))) : void()));
        },
        WireRecord<Batch>::kFields);
  }
};

// Every value is optional text that starts empty and is filled through the setters of the batch
// that holds the call. Two batches use it: SaveGameProgressRequest and EndChapterRequest.
struct SaveProgressCall {
  static constexpr const char* kCallCode = "050004";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  std::optional<std::string> story_id;
  std::optional<std::string> chapter_id;
  std::optional<std::string> command_id;
  // Not set on its own: SetChapterId derives it from the chapter position, so the two stay one
  // apart.
  std::optional<std::string> point;
  std::optional<std::string> save_slot;
  std::optional<std::string> data;
  bool operator==(const SaveProgressCall&) const = default;
};
SCENARA_WIRE_RECORD(SaveProgressCall, Map, CallId, Field("drama_id", &SaveProgressCall::drama_id),
                    Field("episode_id", &SaveProgressCall::episode_id), Field("story_id", &SaveProgressCall::story_id),
                    Field("chapter_id", &SaveProgressCall::chapter_id),
                    Field("command_id", &SaveProgressCall::command_id), Field("point", &SaveProgressCall::point),
                    Field("save_slot", &SaveProgressCall::save_slot), Field("data", &SaveProgressCall::data))

// Stores the nickname the reader chose for a story. Decoding drops a received "id" like every
// other call.
struct SaveNicknameCall {
  static constexpr const char* kCallCode = "050015";
  std::optional<std::string> drama_id;
  std::optional<std::string> nickname;
  bool operator==(const SaveNicknameCall&) const = default;
};
SCENARA_WIRE_RECORD(SaveNicknameCall, Map, CallId, Field("drama_id", &SaveNicknameCall::drama_id),
                    Field("nickname", &SaveNicknameCall::nickname))

struct VolumeReportCall {
  static constexpr const char* kCallCode = "011006";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  std::optional<std::string> chapter_id;
  // The two volumes are the only members here that are not decimal integers; the setters write
  // them with InvariantFloatText.
  std::optional<std::string> systemvol;
  std::optional<std::string> appvol;
  bool operator==(const VolumeReportCall&) const = default;
};
SCENARA_WIRE_RECORD(VolumeReportCall, Map, CallId, Field("drama_id", &VolumeReportCall::drama_id),
                    Field("episode_id", &VolumeReportCall::episode_id),
                    Field("chapter_id", &VolumeReportCall::chapter_id), Field("systemvol", &VolumeReportCall::systemvol),
                    Field("appvol", &VolumeReportCall::appvol))

struct SaveGameProgressRequest : ProgressBatchSetters<SaveGameProgressRequest> {
  std::optional<SaveProgressCall> saveProgressCall{std::in_place};
  std::optional<SaveNicknameCall> saveNicknameCall{std::in_place};
  std::optional<VolumeReportCall> volumeReportCall{std::in_place};
  bool operator==(const SaveGameProgressRequest&) const = default;
};
SCENARA_WIRE_RECORD(SaveGameProgressRequest, Batch,
                    Field("saveProgressCall", &SaveGameProgressRequest::saveProgressCall),
                    Field("saveNicknameCall", &SaveGameProgressRequest::saveNicknameCall),
                    Field("volumeReportCall", &SaveGameProgressRequest::volumeReportCall))

SCENARA_WIRE_EMPTY_REPLY(SaveGameProgressResponse)

// One stored save slot (returned in lists under "050005").
struct SaveSlotRecord {
  int32_t drama_id = 0;
  int32_t episode_id = 0;
  int32_t story_id = 0;
  int32_t language_id = 0;
  int32_t chapter_id = 0;
  int32_t command_id = 0;
  int32_t save_slot = 0;
  // SaveProgressCall sends this as the chapter position minus 1, so a slot saved at chapter 5 was
  // sent with chapter_id "5" and point "4". Do not mix the two up when restoring a position.
  int32_t point = 0;
  std::optional<std::string> last_played_at;
  int32_t serial = 0;
  std::optional<std::string> version;
  std::optional<std::string> data;
  bool operator==(const SaveSlotRecord&) const = default;
};
SCENARA_WIRE_RECORD(SaveSlotRecord, Map, Field("drama_id", &SaveSlotRecord::drama_id),
                    Field("episode_id", &SaveSlotRecord::episode_id), Field("story_id", &SaveSlotRecord::story_id),
                    Field("language_id", &SaveSlotRecord::language_id),
                    Field("chapter_id", &SaveSlotRecord::chapter_id), Field("command_id", &SaveSlotRecord::command_id),
                    Field("save_slot", &SaveSlotRecord::save_slot), Field("point", &SaveSlotRecord::point),
                    Field("last_played_at", &SaveSlotRecord::last_played_at), Field("serial", &SaveSlotRecord::serial),
                    Field("version", &SaveSlotRecord::version), Field("data", &SaveSlotRecord::data))

// One stored nickname (returned in lists under "050014").
struct DramaNicknameRecord {
  int32_t drama_id = 0;
  std::optional<std::string> nickname;
  std::optional<std::string> version;
  bool operator==(const DramaNicknameRecord&) const = default;
};
SCENARA_WIRE_RECORD(DramaNicknameRecord, Map, Field("drama_id", &DramaNicknameRecord::drama_id),
                    Field("nickname", &DramaNicknameRecord::nickname), Field("version", &DramaNicknameRecord::version))

// The save slots of a whole story.
struct SaveListCall {
  static constexpr const char* kCallCode = "050005";
  std::optional<std::string> drama_id;
  bool operator==(const SaveListCall&) const = default;
};
SCENARA_WIRE_RECORD(SaveListCall, Map, CallId, Field("drama_id", &SaveListCall::drama_id))

// The save slots of one episode (same code as SaveListCall).
struct EpisodeSaveListCall {
  static constexpr const char* kCallCode = "050005";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  bool operator==(const EpisodeSaveListCall&) const = default;
};
SCENARA_WIRE_RECORD(EpisodeSaveListCall, Map, CallId, Field("drama_id", &EpisodeSaveListCall::drama_id),
                    Field("episode_id", &EpisodeSaveListCall::episode_id))

struct NicknameListCall {
  static constexpr const char* kCallCode = "050014";
  std::optional<std::string> drama_id;
  bool operator==(const NicknameListCall&) const = default;
};
SCENARA_WIRE_RECORD(NicknameListCall, Map, CallId, Field("drama_id", &NicknameListCall::drama_id))

// Calls that name a chapter position: drama, the server's episode id, chapter position within the
// episode counting from 1, and save slot, all as decimal text.
#define SCENARA_CHAPTER_POSITION_CALL(Type, Code)                                                      \
  struct Type {                                                                                        \
    static constexpr const char* kCallCode = Code;                                                     \
    std::optional<std::string> drama_id;                                                               \
    std::optional<std::string> episode_id;                                                             \
    std::optional<std::string> chapter_id;                                                             \
    std::optional<std::string> save_slot;                                                              \
    bool operator==(const Type&) const = default;                                                      \
  };                                                                                                   \
  SCENARA_WIRE_RECORD(Type, Map, CallId, Field("drama_id", &Type::drama_id),                           \
                      Field("episode_id", &Type::episode_id), Field("chapter_id", &Type::chapter_id), \
                      Field("save_slot", &Type::save_slot))

SCENARA_CHAPTER_POSITION_CALL(NextChapterCall, "050008")
SCENARA_CHAPTER_POSITION_CALL(RestartChapterCall, "050009")
SCENARA_CHAPTER_POSITION_CALL(JumpToChapterCall, "050019")
#undef SCENARA_CHAPTER_POSITION_CALL

struct DailyBonusRecord {
  // False in a new record. LoadGameProgressResponse keeps the record in an optional, so test that
  // first and this flag second.
  bool available = false;
  int32_t ruby = 0;
  int32_t day = 0;
  int32_t next_ts = 0;
  bool operator==(const DailyBonusRecord&) const = default;
};
SCENARA_WIRE_RECORD(DailyBonusRecord, Map, Field("available", &DailyBonusRecord::available),
                    Field("ruby", &DailyBonusRecord::ruby), Field("day", &DailyBonusRecord::day),
                    Field("next_ts", &DailyBonusRecord::next_ts))

// Opens a chapter for reading (also sent to move on to the next chapter).
struct LoadGameProgressRequest : ProgressBatchSetters<LoadGameProgressRequest> {
  std::optional<NextChapterCall> nextChapterCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  std::optional<LocalPurchaseListCall> localPurchaseListCall{std::in_place};
  std::optional<SaveListCall> saveListCall{std::in_place};
  std::optional<NicknameListCall> nicknameListCall{std::in_place};

  // The purchase list always asks with episode "0", whatever the episode opened.
  void SetEpisodeId(int32_t id) {
    // Must run first. The base writes the id into each call with an episode_id, the purchase list
    // included, and the next line then replaces that one. For episode 12 the chapter call ends
    // with "12" and the purchase list with "0"; in the reverse order both would hold "12".
    ProgressBatchSetters::SetEpisodeId(id);
    if (localPurchaseListCall) localPurchaseListCall->episode_id = "0";
  }
  bool operator==(const LoadGameProgressRequest&) const = default;
};
SCENARA_WIRE_RECORD(LoadGameProgressRequest, Batch,
                    Field("nextChapterCall", &LoadGameProgressRequest::nextChapterCall),
                    Field("userStatusCall", &LoadGameProgressRequest::userStatusCall),
                    Field("localPurchaseListCall", &LoadGameProgressRequest::localPurchaseListCall),
                    Field("saveListCall", &LoadGameProgressRequest::saveListCall),
                    Field("nicknameListCall", &LoadGameProgressRequest::nicknameListCall))

struct LoadGameProgressResponse {
  std::optional<UserStatusRecord> userStatus;
  WireList<SaveSlotRecord> saveSlots;
  WireList<DramaNicknameRecord> nicknames;
  WireList<LocalPurchaseRecord> localPurchases;
  // No call shown as "040002" is among this batch's members, so treat the daily bonus as something
  // that may be absent.
  std::optional<DailyBonusRecord> dailyBonus;
  bool operator==(const LoadGameProgressResponse&) const = default;
};
SCENARA_WIRE_RECORD(LoadGameProgressResponse, Map, Field("050001", &LoadGameProgressResponse::userStatus),
                    Field("050005", &LoadGameProgressResponse::saveSlots),
                    Field("050014", &LoadGameProgressResponse::nicknames),
                    Field("080001", &LoadGameProgressResponse::localPurchases),
                    Field("040002", &LoadGameProgressResponse::dailyBonus))

// Batches of a chapter position call with the status, save-slot and nickname calls.
struct NextChapterRequest : ProgressBatchSetters<NextChapterRequest> {
  std::optional<NextChapterCall> nextChapterCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  std::optional<SaveListCall> saveListCall{std::in_place};
  // The reply types built by SCENARA_SLOTS_REPLY have no member for "050014". Of the replies here,
  // LoadGameProgressResponse is the one that holds nicknames.
  std::optional<NicknameListCall> nicknameListCall{std::in_place};
  bool operator==(const NextChapterRequest&) const = default;
};
SCENARA_WIRE_RECORD(NextChapterRequest, Batch, Field("nextChapterCall", &NextChapterRequest::nextChapterCall),
                    Field("userStatusCall", &NextChapterRequest::userStatusCall),
                    Field("saveListCall", &NextChapterRequest::saveListCall),
                    Field("nicknameListCall", &NextChapterRequest::nicknameListCall))

// Status and save slots: the reply of next-chapter, jump and restart.
#define SCENARA_SLOTS_REPLY(Type)                                                   \
  struct Type {                                                                     \
    std::optional<UserStatusRecord> userStatus;                                     \
    WireList<SaveSlotRecord> saveSlots;                                             \
    bool operator==(const Type&) const = default;                                   \
  };                                                                                \
  SCENARA_WIRE_RECORD(Type, Map, Field("050001", &Type::userStatus), Field("050005", &Type::saveSlots))

SCENARA_SLOTS_REPLY(NextChapterResponse)

struct EndChapterCall {
  static constexpr const char* kCallCode = "050017";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  std::optional<std::string> chapter_id;
  bool operator==(const EndChapterCall&) const = default;
};
SCENARA_WIRE_RECORD(EndChapterCall, Map, CallId, Field("drama_id", &EndChapterCall::drama_id),
                    Field("episode_id", &EndChapterCall::episode_id), Field("chapter_id", &EndChapterCall::chapter_id))

struct EndChapterRequest : ProgressBatchSetters<EndChapterRequest> {
  std::optional<EndChapterCall> endChapterCall{std::in_place};
  std::optional<SaveProgressCall> saveProgressCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  bool operator==(const EndChapterRequest&) const = default;
};
SCENARA_WIRE_RECORD(EndChapterRequest, Batch, Field("endChapterCall", &EndChapterRequest::endChapterCall),
                    Field("saveProgressCall", &EndChapterRequest::saveProgressCall),
                    Field("userStatusCall", &EndChapterRequest::userStatusCall))

struct ChapterBonusRecord {
  int32_t ticket = 0;
  int32_t ruby = 0;
  bool operator==(const ChapterBonusRecord&) const = default;
};
SCENARA_WIRE_RECORD(ChapterBonusRecord, Map, Field("ticket", &ChapterBonusRecord::ticket),
                    Field("ruby", &ChapterBonusRecord::ruby))

struct EndChapterResultRecord {
  // Empty when the result came without a bonus. BonusTickets and BonusRubies hide this level and
  // the one above it.
  std::optional<ChapterBonusRecord> bonus;
  bool operator==(const EndChapterResultRecord&) const = default;
};
SCENARA_WIRE_RECORD(EndChapterResultRecord, Map, Field("bonus", &EndChapterResultRecord::bonus))

// No "050017", or a result without a bonus, means zero tickets and zero rubies.
struct EndChapterResponse {
  std::optional<UserStatusRecord> userStatus;
  std::optional<EndChapterResultRecord> result;
  // The && binds tighter than the conditional and stops at the first empty optional, so neither
  // level is read unless it is there. A bonus of 2 tickets and 0 rubies gives 2 here and 0 below;
  // a missing result gives 0 in both.
  int32_t BonusTickets() const { return result && result->bonus ? result->bonus->ticket : 0; }
  int32_t BonusRubies() const { return result && result->bonus ? result->bonus->ruby : 0; }
  bool operator==(const EndChapterResponse&) const = default;
};
SCENARA_WIRE_RECORD(EndChapterResponse, Map, Field("050001", &EndChapterResponse::userStatus),
                    Field("050017", &EndChapterResponse::result))

struct JumpToChapterRequest : ProgressBatchSetters<JumpToChapterRequest> {
  std::optional<JumpToChapterCall> jumpToChapterCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  // Has an episode_id, so SetEpisodeId limits the returned slots to the episode being jumped to.
  // The next and restart batches use SaveListCall and get the slots of the whole story.
  std::optional<EpisodeSaveListCall> episodeSaveListCall{std::in_place};
  std::optional<NicknameListCall> nicknameListCall{std::in_place};
  bool operator==(const JumpToChapterRequest&) const = default;
};
SCENARA_WIRE_RECORD(JumpToChapterRequest, Batch, Field("jumpToChapterCall", &JumpToChapterRequest::jumpToChapterCall),
                    Field("userStatusCall", &JumpToChapterRequest::userStatusCall),
                    Field("episodeSaveListCall", &JumpToChapterRequest::episodeSaveListCall),
                    Field("nicknameListCall", &JumpToChapterRequest::nicknameListCall))

SCENARA_SLOTS_REPLY(JumpToChapterResponse)

struct RestartChapterRequest : ProgressBatchSetters<RestartChapterRequest> {
  std::optional<RestartChapterCall> restartChapterCall{std::in_place};
  std::optional<UserStatusCall> userStatusCall{std::in_place};
  // Lists the slots of the whole story, although the restart itself names one episode and chapter.
  std::optional<SaveListCall> saveListCall{std::in_place};
  std::optional<NicknameListCall> nicknameListCall{std::in_place};
  bool operator==(const RestartChapterRequest&) const = default;
};
SCENARA_WIRE_RECORD(RestartChapterRequest, Batch,
                    Field("restartChapterCall", &RestartChapterRequest::restartChapterCall),
                    Field("userStatusCall", &RestartChapterRequest::userStatusCall),
                    Field("saveListCall", &RestartChapterRequest::saveListCall),
                    Field("nicknameListCall", &RestartChapterRequest::nicknameListCall))

SCENARA_SLOTS_REPLY(RestartChapterResponse)

#undef SCENARA_SLOTS_REPLY
#undef SCENARA_SET_ON_CALLS

struct ResetProgressCall {
  // Has no chapter_id: a reset names a drama, an episode and a save slot.
  static constexpr const char* kCallCode = "050006";
  std::optional<std::string> drama_id;
  std::optional<std::string> episode_id;
  std::optional<std::string> save_slot;
  bool operator==(const ResetProgressCall&) const = default;
};
SCENARA_WIRE_RECORD(ResetProgressCall, Map, CallId, Field("drama_id", &ResetProgressCall::drama_id),
                    Field("episode_id", &ResetProgressCall::episode_id),
                    Field("save_slot", &ResetProgressCall::save_slot))

struct ResetGameProgressRequest : ProgressBatchSetters<ResetGameProgressRequest> {
  std::optional<ResetProgressCall> resetProgressCall{std::in_place};
  bool operator==(const ResetGameProgressRequest&) const = default;
};
SCENARA_WIRE_RECORD(ResetGameProgressRequest, Batch,
                    Field("resetProgressCall", &ResetGameProgressRequest::resetProgressCall))

SCENARA_WIRE_EMPTY_REPLY(ResetGameProgressResponse)

}  // namespace Scenara::Player::DramaApp
