/*
 * Tests how a ResourceSet loads keyed resources through the current provider, reports completion
 * and hands entries on to a following set; RecentList is tested alone at the end. The fixture's
 * provider maps each key to "text of " plus that key. Fake resources that hold, repeat, omit or
 * throw instead of reporting leave their traces in RecordedLoads, and a test finishes a held load
 * by calling the stored function. The usual order is Add, Load, Get, because Add and Get have no
 * effect during a load. RecordedLoads is shared between tests, so the fixture clears it before and
 * after each one.
 */
#include <gtest/gtest.h>

#include "content/RecentList.h"
#include "content/ResourceSet.h"
#include "content/FakeResources.h"
#include "runtime/core/Log.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"

using namespace Scenara::Player;
using namespace Scenara::Player::Testing;
using Scenara::Runtime::CapturingLogSink;
using Scenara::Runtime::LogLevel;

namespace {

// The current provider and the caching switch belong to the test's world and go with it.
class ResourceSetTest : public ::testing::Test {
 protected:
  // Declared before world_, so it is built first and destroyed last, and the console setting
  // covers the world's whole life.
  Scenara::Runtime::ScopedConsoleLog quiet_{false};
  Scenara::Runtime::World world_;
  void SetUp() override {
    RecordedLoads().Clear();
    auto map = std::make_shared<MemoryProvider>();
    for (const char* name : {"a", "b", "c", "d", "e", "x@y", "x", "y"}) map->files[name] = ToBytes(std::string("text of ") + name);
    provider = map;
    ResourceProvider::provider = map;
  }
  void TearDown() override { RecordedLoads().Clear(); }
  std::shared_ptr<MemoryProvider> provider;
};

TEST_F(ResourceSetTest, EmptySetCompletesAtOnceAndStaysIdle) {
  ResourceSet set;
  int done = 0;
  set.Load([&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(set.IsLoading());
}

TEST_F(ResourceSetTest, KeysJoinPathsAndFirstEntryStays) {
  ResourceSet set;
  set.Add<TextResource>("a");
  // A list with one path forms the same key as the plain string, so this is a duplicate and adds
  // nothing.
  set.Add<TextResource>(std::vector<std::string>{"a"});
  set.Add<TextResource>("x@y");
  set.Add<OtherTextResource>("x", {"y"});  // same key "x@y": the first stays
  // An empty path list adds no entry, which keeps the count at two.
  set.Add<TextResource>(std::vector<std::string>{});
  ASSERT_EQ(set.Count(), 2u);
  EXPECT_EQ(set.Keys(), (std::vector<std::string>{"a", "x@y"}));
  // The memory provider answers inside Load, so the set is idle again on return and Get works at
  // once.
  set.Load([] {});
  EXPECT_EQ(*set.Get<TextResource>("x@y"), "text of x@y");
  // Kind mismatch: the entry holds a TextResource, not an OtherTextResource.
  EXPECT_EQ(set.Get<OtherTextResource>("x", {"y"}), nullptr);
  // By value type any typed resource of that value serves.
  EXPECT_EQ(*set.Get<std::string>("a"), "text of a");
  EXPECT_EQ(set.Get<int>("a"), nullptr);
  EXPECT_EQ(set.Get<TextResource>("missing"), nullptr);
}

TEST_F(ResourceSetTest, AddAndGetAreIgnoredWhileLoading) {
  ResourceSet set;
  set.Add<HeldResource>("a");
  set.Add<TextResource>("b");
  int done = 0;
  set.Load([&] { ++done; });
  EXPECT_TRUE(set.IsLoading());
  // Only "a" is pending, as "b" finished inside Load. Get still returns null for "b" below,
  // because the whole set has to be idle before entries are handed out.
  EXPECT_EQ(set.PendingKeys(), std::vector<std::string>{"a"});
  set.Add<TextResource>("c");
  EXPECT_FALSE(set.Contains("c"));
  EXPECT_EQ(set.Get<TextResource>("b"), nullptr);
  ASSERT_EQ(RecordedLoads().held.size(), 1u);
  // Reports the last pending entry, so the set's completion runs inside this call.
  RecordedLoads().held[0]();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(set.IsLoading());
  EXPECT_EQ(*set.Get<HeldResource>("a"), "a");
  EXPECT_EQ(*set.Get<TextResource>("b"), "text of b");
}

TEST_F(ResourceSetTest, SecondLoadCountsStartedEntriesAtOnce) {
  ResourceSet set;
  set.Add<HeldResource>("a");
  int first = 0, second = 0;
  set.Load([&] { ++first; });
  set.Load([&] { ++second; });  // loadStarted marks the request, not its completion
  // No entry was left to start, so the second completion ran although "a" is still pending. A
  // completion therefore does not prove that entries started by an earlier Load are ready.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(RecordedLoads().loads.size(), 1u);
  RecordedLoads().held[0]();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ResourceSetTest, CompletionRunsExactlyOnceWhateverTheMembersDo) {
  CapturingLogSink log;
  ResourceSet set;
  // Three ways to upset the count of pending entries: a second report could count down twice, a
  // throw could skip the report, and a missing file has no value to deliver. Each entry has to
  // count exactly once for done to end at 1.
  set.Add<DoubleReportResource>("a");
  set.Add<ThrowingResource>("b");
  set.Add<TextResource>("missing-file");
  int done = 0;
  set.Load([&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(set.IsLoading());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "reported its load more than once"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "corrupt entry"));
  EXPECT_EQ(*set.Get<DoubleReportResource>("a"), "a");
  EXPECT_EQ(set.Get<ThrowingResource>("b"), nullptr);
  EXPECT_EQ(set.Get<TextResource>("missing-file"), nullptr);
}

TEST_F(ResourceSetTest, SilentMemberCanBeCancelledAndLateReportsAreIgnored) {
  ResourceSet set;
  set.Add<NeverReportResource>("quiet");
  set.Add<HeldResource>("late");
  int done = 0;
  set.Load([&] { ++done; });
  EXPECT_TRUE(set.IsLoading());
  EXPECT_EQ(set.PendingKeys(), (std::vector<std::string>{"quiet", "late"}));
  set.Cancel();
  EXPECT_FALSE(set.IsLoading());
  RecordedLoads().held[0]();  // arrives after the cancel
  // The late report runs no completion, yet Get returns the resource's value, since the cancel
  // left the set idle.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(*set.Get<HeldResource>("late"), "late");
}

// A dropped completion is released, not run, once the set is consistent again, so what it owns can
// tell that its load ended (and may even use the set again).
TEST_F(ResourceSetTest, DroppedCompletionIsReleasedAfterTheSetSettles) {
  // Runs its action when destroyed. It is held by shared_ptr, so copies of the completion share
  // one object and the action runs once, when the last owner goes.
  struct OnRelease {
    std::function<void()> action;
    ~OnRelease() { action(); }
  };
  for (bool unload : {false, true}) {
    ResourceSet set;
    set.Add<NeverReportResource>("quiet");
    int done = 0, released = 0, reloaded = 0;
    auto owned = std::make_shared<OnRelease>();
    // The action uses the set from inside Cancel or UnloadAll. Add is ignored during a load, and
    // the new completion must not be lost to the call still running, so both calls have to finish
    // clearing the old load before they release its completion.
    owned->action = [&] {
      ++released;
      EXPECT_FALSE(set.IsLoading());
      set.Add<TextResource>("a");
      set.Load([&] { ++reloaded; });
    };
    set.Load([&done, owned] { ++done; });
    // Leaves the completion as the only owner, so released rises exactly when the set lets the
    // completion go.
    owned.reset();
    if (unload) set.UnloadAll(); else set.Cancel();
    EXPECT_EQ(done, 0) << unload;
    EXPECT_EQ(released, 1) << unload;
    EXPECT_EQ(reloaded, 1) << unload;
  }
}

TEST_F(ResourceSetTest, CompletionMayDestroyTheSetThatRunsIt) {
  auto set = std::make_shared<ResourceSet>();
  set->Add<TextResource>("a");
  set->Add<TextResource>("b");
  int done = 0;
  set->Load([&] {
    ++done;
    // The lambda captures the pointer by reference and owns nothing, so this destroys the set
    // while its Load is still on the stack. Load may therefore touch no member after it has run
    // the completion.
    set.reset();
  });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(set, nullptr);
}

// Fetching four of a limited kind marks the last three; the next set takes exactly those plus
// the keys it names itself, and the previous set keeps (and later unloads) the rest.
TEST_F(ResourceSetTest, RecentEntriesCarryIntoTheNextSet) {
  ResourceSet first;
  first.SetRecentCapacity<TextResource>(3);
  for (const char* key : {"a", "b", "c", "d", "e"}) first.Add<TextResource>(key);
  first.Load([] {});
  for (const char* key : {"a", "b", "c", "d"}) ASSERT_NE(first.Get<TextResource>(key), nullptr);
  // After a, b and c the list is full; fetching d pushes out a and clears its keep flag. "e" was
  // loaded but not fetched, so it is not in the list either.
  EXPECT_EQ(first.RecentKeys<TextResource>(), (std::vector<std::string>{"d", "c", "b"}));
  EXPECT_FALSE(first.FindEntry("a")->keep);
  EXPECT_TRUE(first.FindEntry("b")->keep);

  ResourceSet second;
  second.SetRecentCapacity<TextResource>(3);
  second.Add<TextResource>("e");
  second.Add<TextResource>("x");
  second.MoveEntriesFrom(&first, true);
  // Five entries: b, c and d came because they were marked, e because second names it, and x is
  // second's own. The loaded e takes the place of the unloaded one that second had added, which is
  // why only x is loaded below.
  EXPECT_EQ(second.Count(), 5u);
  for (const char* key : {"b", "c", "d", "e", "x"}) EXPECT_TRUE(second.Contains(key)) << key;
  EXPECT_EQ(first.Keys(), std::vector<std::string>{"a"});
  EXPECT_FALSE(first.HasRecentLists());
  EXPECT_EQ(second.RecentKeys<TextResource>(), (std::vector<std::string>{"d", "c", "b"}));

  RecordedLoads().loads.clear();
  int done = 0;
  second.Load([&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(RecordedLoads().loads, std::vector<std::string>{"x"});  // moved entries are not loaded again
  EXPECT_EQ(*second.Get<TextResource>("e"), "text of e");
  first.UnloadAll();
  // Unloads are recorded by value, not key. Only "a" appears, because the moved entries now belong
  // to second and must outlive first's unload.
  EXPECT_EQ(RecordedLoads().unloads, std::vector<std::string>{"text of a"});
}

TEST_F(ResourceSetTest, WithoutKeepMarkedOnlyNamedKeysMove) {
  ResourceSet first;
  first.SetRecentCapacity<TextResource>(3);
  first.Add<TextResource>("a");
  first.Add<TextResource>("b");
  first.Load([] {});
  // Marks "a" as recent. Without the second argument of MoveEntriesFrom the mark is not enough to
  // move it, and the recent list stays behind too.
  first.Get<TextResource>("a");
  ResourceSet second;
  second.Add<TextResource>("b");
  second.MoveEntriesFrom(&first, false);
  EXPECT_EQ(second.Keys(), std::vector<std::string>{"b"});
  EXPECT_TRUE(first.Contains("a"));
  EXPECT_TRUE(first.HasRecentLists());
  EXPECT_FALSE(second.HasRecentLists());
  // A null source is accepted and changes nothing.
  second.MoveEntriesFrom(nullptr, true);
  EXPECT_EQ(second.Count(), 1u);
}

TEST_F(ResourceSetTest, CachingSwitchGatesRecentCapacity) {
  {
    // The override ends with this block, so the second half runs with the switch back at its
    // former value, which the test expects to be on.
    Scenara::Runtime::ScopedOverride off(ResourceSet::cachingEnabled, false);
    ResourceSet set;
    set.SetRecentCapacity<TextResource>(3);
    EXPECT_FALSE(set.HasRecentLists());
  }
  ResourceSet set;
  set.SetRecentCapacity<TextResource>(3);
  EXPECT_TRUE(set.HasRecentLists());
}

TEST(RecentListTest, MostRecentFirstWithCapacity) {
  // A capacity of 0 means no limit.
  RecentList<int> unlimited(0);
  for (int i = 0; i < 10; ++i) unlimited.Add(std::to_string(i), i);
  EXPECT_EQ(unlimited.Size(), 10u);
  // A missing key gives 0 and is not inserted. Key "0" also stores 0, so a caller who must tell
  // the two apart needs Contains.
  EXPECT_EQ(unlimited.Get("missing"), 0);
  EXPECT_EQ(unlimited.Size(), 10u);

  RecentList<int> list(2);
  list.Add("a", 1);
  list.Add("b", 2);
  EXPECT_EQ(list.Get("a"), 1);  // a becomes the most recent
  list.Add("c", 3);             // drops b
  EXPECT_FALSE(list.Contains("b"));
  EXPECT_TRUE(list.Contains("a"));
  // Adding a key that is already there replaces its value and does not use up another place.
  list.Add("a", 4);
  EXPECT_EQ(list.Get("a"), 4);
  EXPECT_EQ(list.Size(), 2u);
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
}

}  // namespace
