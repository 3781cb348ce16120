// Progress and saves: storing and loading the reading position, opening the next chapter (whose
// ticket the economy charges), chapter ends with their bonus, jumps, restarts and the reset.
#include "server/local/ServerCalls.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

// Compared in bytes, and the limit itself is allowed: data of 262144 bytes is stored, one byte
// more is refused by StoreSave before anything is written.
constexpr size_t kMaxSaveDataBytes = 256u << 10;
// Passed to Clip as its limit, so a long nickname does not refuse the save it comes with.
constexpr size_t kMaxNicknameBytes = 256;

// Reads the account's saves of one drama, narrowed to one episode when given. Language is not a
// condition: a slot saved in two languages yields two records, told apart by language_id.
WireList<SaveSlotRecord> SlotsOf(SqliteConnection& c, int64_t account, int32_t drama, std::optional<int32_t> episode) {
  WireList<SaveSlotRecord> list(std::in_place);
  // The episode is bound twice. The first value only feeds the IS NULL test, which lets every row
  // through when no episode is given; the 0 then bound for the comparison has no effect. The
  // columns are read by position below, so a change to the SELECT list must renumber them.
  auto q = c.Query(
      "SELECT episode, story, language, chapter, command, slot, point, data, serial, saved_at FROM saves "
      "WHERE account=? AND drama=? AND (? IS NULL OR episode=?) ORDER BY episode, slot",
      account, int64_t{drama}, episode ? std::optional<std::string>(std::to_string(*episode)) : std::nullopt,
      int64_t{episode.value_or(0)});
  while (q->Step()) {
    SaveSlotRecord s;
    s.drama_id = drama;
    s.episode_id = static_cast<int32_t>(q->Int(0));
    s.story_id = static_cast<int32_t>(q->Int(1));
    s.language_id = static_cast<int32_t>(q->Int(2));
    s.chapter_id = static_cast<int32_t>(q->Int(3));
    s.command_id = static_cast<int32_t>(q->Int(4));
    s.save_slot = static_cast<int32_t>(q->Int(5));
    s.point = static_cast<int32_t>(q->Int(6));
    s.data = q->Text(7);
    s.serial = static_cast<int32_t>(q->Int(8));
    s.last_played_at = std::to_string(q->Int(9));
    s.version = "1";
    list->push_back(s);
  }
  return list;
}

// Holds one record at most, because the write in AddProgressCalls keeps a single row for each
// account and drama.
WireList<DramaNicknameRecord> NicknamesOf(SqliteConnection& c, int64_t account, int32_t drama) {
  WireList<DramaNicknameRecord> list(std::in_place);
  auto q = c.Query("SELECT nickname FROM nicknames WHERE account=? AND drama=?", account, int64_t{drama});
  while (q->Step()) list->push_back(DramaNicknameRecord{drama, q->Text(0), std::string("1")});
  return list;
}

// The save replaces the one stored for its slot, whatever its command id: ids grow only within one
// run of the app, and a later run that loaded another slot starts counting from that slot's id.
void StoreSave(CallContext& ctx, const SaveProgressCall& s) {
  // ParseId throws Refusal on a bad value, and every id is parsed before Run is entered, so a
  // malformed save leaves the stored one untouched.
  const int32_t drama = ParseId(s.drama_id, "drama_id");
  const int32_t episode = ParseId(s.episode_id, "episode_id");
  const int32_t slot = ParseId(s.save_slot, "save_slot");
  const int32_t command = ParseId(s.command_id, "command_id");
  if (s.data && s.data->size() > kMaxSaveDataBytes) throw Refusal("save data too large");
  // The row's key includes the account's current language, so saving after a language change adds
  // a row instead of replacing one. In the update, the bare "serial" is the stored row's value: a
  // slot's first save has serial 1, its second 2, its third 3.
  ctx.db.Run(
      "INSERT INTO saves (account, drama, episode, slot, language, story, chapter, command, point, data, serial, saved_at) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,1,?) ON CONFLICT (account, drama, episode, slot, language) DO UPDATE SET "
      "story=excluded.story, chapter=excluded.chapter, command=excluded.command, point=excluded.point, data=excluded.data, "
      "serial=serial+1, saved_at=excluded.saved_at",
      ctx.account.id, int64_t{drama}, int64_t{episode}, int64_t{slot}, int64_t{ctx.account.lang},
      int64_t{ParseId(s.story_id, "story_id")}, int64_t{ParseId(s.chapter_id, "chapter_id")}, int64_t{command},
      int64_t{ParseId(s.point, "point")}, s.data, ctx.now);
}

// The chapter stays 0 when AddressOf is told not to read it.
struct ChapterAddress {
  int32_t drama = 0, episode = 0, chapter = 0;
};
// A template because each endpoint has its own call record. The test of withChapter happens at run
// time, so a call type needs a chapter_id member even where the chapter is not asked for.
template <class Call>
ChapterAddress AddressOf(const std::optional<Call>& call, bool withChapter) {
  if (!call) throw Refusal("no chapter");
  ChapterAddress a;
  a.drama = ParseId(call->drama_id, "drama_id");
  a.episode = ParseId(call->episode_id, "episode_id");
  if (withChapter) a.chapter = ParseId(call->chapter_id, "chapter_id");
  return a;
}

LoadGameProgressResponse LoadProgress(const LoadGameProgressRequest& r, CallContext& ctx) {
  const ChapterAddress at = AddressOf(r.nextChapterCall, true);
  // Opening a chapter past the furthest one opened in its episode costs tickets, once.
  auto q = ctx.db.Query("SELECT chapter FROM opened WHERE account=? AND drama=? AND episode=?", ctx.account.id,
                        int64_t{at.drama}, int64_t{at.episode});
  // No row means that only chapter 1 is open, which is why the first chapter of an episode costs
  // nothing.
  const int32_t opened = q->Step() ? static_cast<int32_t>(q->Int(0)) : 1;
  if (at.chapter > opened) {
    // With chapter 2 as the furthest, a request for 3 pays and stores 3; the same request again
    // finds 3 > 3 false and is free. The charge comes first, so an exception thrown by it skips
    // the insert.
    Economy::SpendTickets(ctx.account, ctx.Rules().chapterTicketPrice, ctx.now, ctx.Rules());
    ctx.db.Run("INSERT INTO opened (account, drama, episode, chapter) VALUES (?,?,?,?) ON CONFLICT (account, drama, episode) DO "
               "UPDATE SET chapter=excluded.chapter",
               ctx.account.id, int64_t{at.drama}, int64_t{at.episode}, int64_t{at.chapter});
    // SpendTickets works on the account in memory; without this write the charge would be lost
    // after the request.
    ctx.SaveAccount();
  }
  LoadGameProgressResponse reply;
  // Taken after the charge, so the client sees the balance that is left.
  reply.userStatus = ctx.account.Status();
  reply.saveSlots = SlotsOf(ctx.db, ctx.account.id, at.drama, std::nullopt);
  reply.nicknames = NicknamesOf(ctx.db, ctx.account.id, at.drama);
  reply.localPurchases = PurchasesOf(ctx.db, ctx.drama, ctx.account.id);
  return reply;
}

EndChapterResponse EndChapter(const EndChapterRequest& r, CallContext& ctx) {
  const ChapterAddress at = AddressOf(r.endChapterCall, true);
  // Must stay ahead of the insert into "finished": the bonus test below reads Changes(), which has
  // to report that insert and not the save's.
  if (r.saveProgressCall) StoreSave(ctx, *r.saveProgressCall);
  ctx.db.Run("INSERT OR IGNORE INTO finished (account, drama, episode, chapter) VALUES (?,?,?,?)", ctx.account.id,
             int64_t{at.drama}, int64_t{at.episode}, int64_t{at.chapter});
  EndChapterResponse reply;
  reply.result.emplace();
  // Null for an episode the story does not have; the chapter is still recorded as finished, but no
  // bonus follows.
  const DemoEpisode* episode = ctx.drama.FindEpisode(at.episode);
  // The first end of an episode's last chapter grants its bonus.
  if (ctx.db.Changes() > 0 && episode && at.chapter == episode->chapterCount) {
    // For an episode of 5 chapters, the first end of chapter 5 inserts a row, Changes() is 1 and
    // the bonus is granted. Ending it again inserts nothing, Changes() is 0 and the reply's result
    // has no bonus.
    reply.result->bonus = ChapterBonusRecord{0, Economy::GrantEpisodeEndBonus(ctx.account, ctx.Rules())};
    ctx.SaveAccount();
  }
  reply.userStatus = ctx.account.Status();
  return reply;
}

}  // namespace

// Handlers that change the database are registered with Access::Write, since the table picks the
// kind of transaction from it; LoadProgress is one because it may charge tickets.
void AddProgressCalls(CallTable& table) {
  table.Add<ApiEndpoint011006>(Access::Write, [](const SaveGameProgressRequest& r, CallContext& ctx) {
    if (!r.saveProgressCall) throw Refusal("no save");
    StoreSave(ctx, *r.saveProgressCall);
    // A save that brings no nickname keeps the one already stored.
    if (r.saveNicknameCall && r.saveNicknameCall->nickname) {
      ctx.db.Run("INSERT INTO nicknames (account, drama, nickname) VALUES (?, ?, ?) ON CONFLICT (account, drama) DO UPDATE SET "
                 "nickname=excluded.nickname",
                 ctx.account.id, int64_t{ParseId(r.saveNicknameCall->drama_id, "drama_id")},
                 Clip(r.saveNicknameCall->nickname, kMaxNicknameBytes));
    }
    return SaveGameProgressResponse{};
  });
  table.Add<ApiEndpoint080001>(Access::Write, LoadProgress);
  table.Add<ApiEndpoint050017>(Access::Write, EndChapter);
  // Only reports the status and the saves; the ticket for a new chapter is charged in
  // LoadProgress. The chapter id is not parsed, so leaving it out is no reason to refuse.
  table.Add<ApiEndpoint050008>(Access::Read, [](const NextChapterRequest& r, CallContext& ctx) {
    const ChapterAddress at = AddressOf(r.nextChapterCall, false);
    return NextChapterResponse{ctx.account.Status(), SlotsOf(ctx.db, ctx.account.id, at.drama, std::nullopt)};
  });
  // Unlike its neighbours, returns the saves of the addressed episode alone.
  table.Add<ApiEndpoint050019>(Access::Read, [](const JumpToChapterRequest& r, CallContext& ctx) {
    const ChapterAddress at = AddressOf(r.jumpToChapterCall, false);
    return JumpToChapterResponse{ctx.account.Status(), SlotsOf(ctx.db, ctx.account.id, at.drama, at.episode)};
  });
  table.Add<ApiEndpoint050009>(Access::Write, [](const RestartChapterRequest& r, CallContext& ctx) {
    const ChapterAddress at = AddressOf(r.restartChapterCall, true);
    // Restarting costs tickets, except an episode's first chapter.
    if (at.chapter > 1) {
      // Nothing records a paid restart, so each one is charged again, whereas opening a chapter is
      // paid once.
      Economy::SpendTickets(ctx.account, ctx.Rules().restartTicketPrice, ctx.now, ctx.Rules());
      ctx.SaveAccount();
    }
    return RestartChapterResponse{ctx.account.Status(), SlotsOf(ctx.db, ctx.account.id, at.drama, std::nullopt)};
  });
  // The reset charges nothing; its reply carries no status.
  table.Add<ApiEndpoint050006>(Access::Write, [](const ResetGameProgressRequest& r, CallContext& ctx) {
    if (!r.resetProgressCall) throw Refusal("no episode");
    const auto& call = *r.resetProgressCall;
    // Removes the slot's saves in every language; a slot with no save is not an error. The rows in
    // "opened" and "finished" stay, so playing the episode again neither charges for chapters
    // already opened nor grants its end bonus twice.
    ctx.db.Run("DELETE FROM saves WHERE account=? AND drama=? AND episode=? AND slot=?", ctx.account.id,
               int64_t{ParseId(call.drama_id, "drama_id")}, int64_t{ParseId(call.episode_id, "episode_id")},
               int64_t{ParseId(call.save_slot, "save_slot")});
    return ResetGameProgressResponse{};
  });
}

}  // namespace Scenara::Player::DramaApp::Local
