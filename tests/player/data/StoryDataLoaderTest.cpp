// The story data loader over an in-memory resource provider.
#include <gtest/gtest.h>

#include <map>

#include "content/ResourceProvider.h"
#include "player/data/Commands.h"
#include "player/data/DramaData.h"
#include "player/data/Scene2DData.h"
#include "player/data/StoryDataLoader.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/World.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player {
namespace {

using Scenara::Testing::MemoryProvider;

// Story files are composed from untyped records, which carry a type name as plain text, so the
// tests can write names that no C++ class has. The bytes go into an in-memory provider, the loader
// fetches and parses them, and a callback receives the typed object or null. The provider counts
// released buffers, which lets the tests check that each lent buffer is given back once, on
// success as well as on failure. It can also hold results back until told to deliver them.
Value Untyped(const std::string& type, std::vector<std::pair<std::string, Value>> members) {
  auto r = std::make_shared<UntypedRecord>();
  r->typeName = type;
  r->members = std::move(members);
  return Value(r);
}

// The result is dereferenced without a check, so pass only values that the serializer can write.
Bytes Write(const Value& v) { return *BinarySerializer::Serialize(v); }

// The current provider belongs to the test's world and goes with it.
class StoryDataLoaderTest : public ::testing::Test {
 protected:
  // Constructed before SetUp runs, so the provider set there goes into this world.
  Runtime::World world_;
  void SetUp() override {
    provider = std::make_shared<MemoryProvider>();
    provider->lend = true;  // results come in lent arrays, as the content providers hand them
    ResourceProvider::provider = provider;
  }
  std::shared_ptr<MemoryProvider> provider;
};

// The four commands are one known type, one unknown type under the commands prefix, another known
// type and one name from outside. They cover the ways an element of the list can be resolved.
Bytes ChapterWithUnknownCommand() {
  Value commands(Value::List{
      Untyped("Scenara.Player.Commands.Jump", {{"id", Value("a")}, {"nextID", Value("b")}}),
      Untyped("Scenara.Player.Commands.Scene2D.Hologram",
              {{"glow", Value(Value::List{Value(1)})}, {"id", Value("holo")}, {"startTime", Value(2.5f)}}),
      Untyped("Scenara.Player.Commands.UI.ChapterEnd", {{"id", Value("end")}}),
      Untyped("Other.Thing", {{"id", Value("x")}}),
  });
  return Write(Untyped("Scenara.Player.Chapter",
                       {{"id", Value("c1")},
                        {"states", Value(Value::List{Untyped("Scenara.Player.Chapter+CommandState",
                                                             {{"commands", commands}, {"id", Value("s1")}})})}}));
}

TEST_F(StoryDataLoaderTest, UnknownCommandBecomesAPlaceholderInItsPlace) {
  provider->files["ch.bytes"] = ChapterWithUnknownCommand();
  provider->lendPadding = 7;  // a longer buffer: only `size` bytes are the file
  int calls = 0;
  std::shared_ptr<Chapter> chapter;
  // Nothing is deferred here, so the callback has already run when LoadChapter returns.
  StoryDataLoader::LoadChapter("ch.bytes", [&](std::shared_ptr<Chapter> c) {
    ++calls;
    chapter = c;
    EXPECT_EQ(provider->disposed, 1);  // released before the callback
  });
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(chapter);
  EXPECT_EQ(chapter->id, "c1");
  const auto& cmds = *(*chapter->states)[0]->commands;
  // All four places are kept, so the commands after an unknown one do not move up.
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_TRUE(std::dynamic_pointer_cast<Commands::Jump>(cmds[0]));
  auto missing = std::dynamic_pointer_cast<MissingCommand>(cmds[1]);
  ASSERT_TRUE(missing);
  // The placeholder takes over id and startTime, the two members that it stores; "glow" has no
  // place in it and is lost.
  EXPECT_EQ(missing->id, "holo");
  EXPECT_EQ(missing->startTime, 2.5f);
  EXPECT_TRUE(std::dynamic_pointer_cast<Commands::UI::ChapterEnd>(cmds[2]));
  EXPECT_EQ(cmds[3], nullptr);  // not under "Scenara.Player.Commands.": absent
}

TEST_F(StoryDataLoaderTest, ChapterFileHoldingAStoryIndexGivesNothing) {
  Bytes drama = Write(Untyped("Scenara.Player.DramaApp.Drama",
                              {{"episodes", Value(Value::List{Untyped("Scenara.Player.DramaApp.Drama+Episode", {})})},
                               {"id", Value("d")}}));
  // The bytes are well formed but hold another kind of record, which must give null and not a
  // half-filled chapter.
  EXPECT_EQ(StoryDataLoader::ParseChapter(drama.data(), drama.size()), nullptr);
  // The same names load as a story index through ReadBin with the chapter factory.
  provider->files["drama"] = drama;
  std::shared_ptr<Drama::DramaData> index;
  // The factory maps the "DramaApp" names to the classes registered under "Drama", for the index
  // itself and for the nested Episode.
  StoryDataLoader::ReadBin<Drama::DramaData>(
      "drama", [&](std::shared_ptr<Drama::DramaData> d) { index = d; }, &StoryDataLoader::ChapterTypeFactory);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->id, "d");
  ASSERT_EQ(index->episodes->size(), 1u);
  EXPECT_TRUE((*index->episodes)[0]);
}

TEST_F(StoryDataLoaderTest, SceneDataUnderBothNames) {
  // Both names must lead to the same class, so the whole check runs once for each and overwrites
  // the same file entry.
  for (const char* name : {"Scenara.Player.DramaApp.Scene2DData", "Scenara.Player.Drama.Scene2DData"}) {
    Bytes bytes = Write(Untyped(
        name, {{"descriptions", Value(Value::List{Untyped("Scenara.Player.Scene2DNodes.NotRegistered+Description",
                                                          {{"id", Value("n1")}}),
                                                  Untyped("Scenara.Player.Scene2D+NodeDescription", {{"id", Value("n2")}})})},
               {"height", Value(1080)},
               {"layers", Value(Value::List{Untyped("Scenara.Player.Scene2D+LayerDescription", {{"name", Value("bg")}})})},
               {"width", Value(1920)}}));
    provider->files["scene"] = bytes;
    std::shared_ptr<Drama::Scene2DData> scene;
    int calls = 0;
    StoryDataLoader::LoadScene2DData("scene", [&](std::shared_ptr<Drama::Scene2DData> s) {
      ++calls;
      scene = s;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(scene) << name;
    EXPECT_EQ(scene->width, 1920);
    EXPECT_EQ(scene->height, 1080);
    ASSERT_EQ(scene->descriptions->size(), 2u);
    // A description of an unregistered type leaves a null in its place, not a MissingCommand, and
    // the list keeps its length. Code that walks descriptions has to expect nulls.
    EXPECT_EQ((*scene->descriptions)[0], nullptr);
    EXPECT_EQ((*scene->descriptions)[1]->id, "n2");
    EXPECT_EQ((*scene->layers)[0]->name, "bg");
    // The file does not mention influence, so the default of 1 from the constructor remains.
    EXPECT_EQ((*scene->layers)[0]->influence, 1);
  }
}

TEST_F(StoryDataLoaderTest, FailuresCallBackOnceWithNothingAndRelease) {
  Bytes good = ChapterWithUnknownCommand();
  Bytes damaged = good;
  // XOR with a non-zero value is certain to change the byte, whatever it held.
  damaged[good.size() / 2] ^= 0x5A;
  provider->files["damaged"] = damaged;
  provider->files["foreign"] = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  provider->files["empty"] = {};
  // The first three paths have a file behind them and the last two have none.
  for (const char* path : {"damaged", "foreign", "empty", "missing", ""}) {
    int calls = 0;
    // Starts as true, so a callback that never comes fails this check as well as the count.
    bool gotSomething = true;
    int disposedBefore = provider->disposed;
    StoryDataLoader::LoadChapter(path, [&](std::shared_ptr<Chapter> c) {
      ++calls;
      gotSomething = c != nullptr;
    });
    EXPECT_EQ(calls, 1) << path;
    EXPECT_FALSE(gotSomething) << path;
    bool hadBuffer = provider->files.count(path) > 0;
    // The release is counted per path: an empty file still lends a buffer that must be returned,
    // while a path without a file has nothing to release.
    EXPECT_EQ(provider->disposed - disposedBefore, hadBuffer ? 1 : 0) << path;
  }
}

TEST_F(StoryDataLoaderTest, LaterDeliveryAndNoProvider) {
  provider->files["ch"] = ChapterWithUnknownCommand();
  provider->deferred = true;
  int calls = 0;
  StoryDataLoader::LoadChapter("ch", [&](std::shared_ptr<Chapter> c) {
    ++calls;
    EXPECT_TRUE(c);
  });
  // With delivery deferred, the loader returns before its callback has run; callers must not
  // expect the chapter at that point.
  EXPECT_EQ(calls, 0);
  provider->RunDeferred();
  EXPECT_EQ(calls, 1);

  // Without a provider the callback still comes, at once and with null, so a waiting caller is not
  // left hanging.
  ResourceProvider::provider.reset();
  bool called = false;
  StoryDataLoader::LoadScene2DData("scene", [&](std::shared_ptr<Drama::Scene2DData> s) {
    called = true;
    EXPECT_FALSE(s);
  });
  EXPECT_TRUE(called);
}

TEST(StoryDataParse, NoBytesGiveNothing) {
  EXPECT_EQ(StoryDataLoader::ParseChapter(nullptr, 0), nullptr);
  // A null pointer is refused even when the size claims ten bytes, so the size alone does not
  // decide.
  EXPECT_EQ(StoryDataLoader::ParseScene2DData(nullptr, 10), nullptr);
}

}  // namespace
}  // namespace Scenara::Player
