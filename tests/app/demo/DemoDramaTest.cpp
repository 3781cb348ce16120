// The demo drama (assets/demo) as a whole: the story the local server serves from it, the links
// between its files, and each chapter played headless with its scene along two roads (the script
// kept beside the chapter and the one in tests/app/demo/branches, which takes the other choices).
// A play must reach its end without a warning (a file that does not load, an event dropped before
// its segment, a jump to nowhere all log one), and every file it loads must be among the assets
// that drama.json lists for its chapter, so that the app has downloaded it before play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/DirectoryResourceProvider.h"
#include "player/data/DramaData.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/HeadlessPlayer.h"
#include "player/serialization/BinarySerializer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/World.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"
#include "server/local/DemoDrama.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "support/CaseName.h"
#include "ui/ingame/InGameTexts.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

namespace fs = std::filesystem;
namespace Local = DramaApp::Local;
using nlohmann::json;

const fs::path kDemo = fs::path(SCENARA_SOURCE_DIR) / "assets/demo";
const fs::path kBranches = fs::path(SCENARA_SOURCE_DIR) / "tests/app/demo/branches";

// Parsed afresh on each call; malformed JSON throws, which fails the calling test.
json DramaJson() { return json::parse(Scenara::Testing::ReadText(kDemo / "server/drama.json")); }

// Every chapter entry of drama.json with its episode's server id and its 1-based position.
struct ChapterEntry {
  std::string id;
  int32_t episode = 0;
  int32_t position = 0;
  // A copy of the whole JSON entry, so it stays valid after the parsed drama is gone.
  json entry;
};
std::vector<ChapterEntry> Chapters(const json& drama) {
  std::vector<ChapterEntry> out;
  for (const auto& e : drama.at("episodes")) {
    // The count restarts with each episode: the third chapter of the first gets 3, the first
    // chapter of the second gets 1 again. Products name their chapter by this number.
    int32_t n = 0;
    for (const auto& c : e.at("chapters")) out.push_back({c.at("id").get<std::string>(), e.at("serverId").get<int32_t>(), ++n, c});
  }
  return out;
}

// Walks every command of a chapter's JSON source.
template <class Fn>
void ForEachCommand(const json& chapter, Fn fn) {
  // Commands come in file order, each with the state that holds it. A state with no commands
  // brings no call at all.
  for (const auto& state : chapter.at("states"))
    for (const auto& c : state.at("commands")) fn(state, c);
}

// Keeps what follows the last dot, so "A.B.AddObject" gives "AddObject"; a name without a dot is
// returned whole, and a command without a $type gives an empty string.
std::string TypeOf(const json& command) {
  const std::string t = command.value("$type", "");
  const auto dot = t.rfind('.');
  return dot == std::string::npos ? t : t.substr(dot + 1);
}

// A provider of the demo folder that notes every name asked for.
class RecordingProvider : public DirectoryResourceProvider {
 public:
  using DirectoryResourceProvider::DirectoryResourceProvider;
  using DirectoryResourceProvider::LoadDataImplementation;
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override {
    // Noted before the load is tried, so a name that fails to load is on record too.
    names.insert(name);
    DirectoryResourceProvider::LoadDataImplementation(name, std::move(onLoaded));
  }
  // A file may be opened by its path instead of being loaded as data, so asking for the path
  // counts as a use as well.
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override {
    names.insert(name);
    return DirectoryResourceProvider::TryGetLocalPathImplementation(name, path);
  }
  std::set<std::string> names;
};

TEST(DemoDrama, TheServerServesTheWholeStory) {
  const Local::DemoDrama d = Local::DemoDrama::Load(kDemo);
  ASSERT_EQ(d.episodes.size(), 2u);
  EXPECT_EQ(d.episodes[0].chapterCount, 3);
  EXPECT_EQ(d.episodes[1].chapterCount, 2);

  // The story index names each chapter's script and scene, and both are served as containers.
  auto index = d.assets.find("drama.bin");
  // Serving takes two lookups: assets maps a name to a key, and files holds the bytes under that
  // key.
  ASSERT_NE(index, d.assets.end());
  const std::string& bytes = d.files.at(index->second);
  auto drama = BinarySerializer::Deserialize<Drama::DramaData>(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // ASSERT and not EXPECT here and below, because the lines that follow dereference these pointers
  // and optionals.
  ASSERT_TRUE(drama && drama->episodes);
  for (const auto& episode : *drama->episodes) {
    ASSERT_TRUE(episode && episode->chapters);
    EXPECT_TRUE(episode->thumbnail && d.assets.count(*episode->thumbnail)) << episode->id.value_or("?");
    for (const auto& chapter : *episode->chapters) {
      SCOPED_TRACE(chapter->id.value_or("?"));
      ASSERT_TRUE(chapter->path && chapter->modules && chapter->modules->count("Scene2D"));
      const auto& scene = chapter->modules->at("Scene2D");
      ASSERT_TRUE(scene);
      for (const std::string& path : {*chapter->path, *scene}) {
        auto at = d.assets.find(path);
        ASSERT_NE(at, d.assets.end()) << path << " is not served";
        const std::string& file = d.files.at(at->second);
        // The untyped read only proves that the container can be decoded; its content is not
        // compared with the JSON source.
        auto value = BinarySerializer::Deserialize(std::span<const uint8_t>(
            reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        EXPECT_TRUE(value) << path << " does not read back";
      }
      // The app downloads a chapter's assets before it plays it: its script and scene among them.
      ASSERT_TRUE(chapter->assets);
      EXPECT_NE(std::find(chapter->assets->begin(), chapter->assets->end(), chapter->path), chapter->assets->end());
      EXPECT_NE(std::find(chapter->assets->begin(), chapter->assets->end(), scene), chapter->assets->end());
    }
  }
}

TEST(DemoDrama, LanguagesHaveTheSameKeysAndPlaceholdersAndTheInGameTexts) {
  const Local::DemoDrama d = Local::DemoDrama::Load(kDemo);
  ASSERT_EQ(d.languages.size(), 2u);
  // An ordered map by key, whatever the order of the texts; a key listed twice counts once in the
  // sizes compared below.
  auto keys = [](const Local::DemoLanguage& l) {
    std::map<std::string, std::string> m(l.texts.begin(), l.texts.end());
    return m;
  };
  const auto first = keys(d.languages[0]);
  const auto second = keys(d.languages[1]);
  EXPECT_GT(first.size(), 60u) << "a text for every key the app shows";
  for (const auto& [key, text] : first) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(second.count(key)) << d.languages[1].info.title.value_or("") << " lacks it";
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(second.at(key).empty());
    // Both texts must have the placeholder or both lack it; where it stands and how often may
    // differ between languages.
    EXPECT_EQ(text.find("{0}") != std::string::npos, second.at(key).find("{0}") != std::string::npos);
  }
  // The loop showed that the second language has every key of the first, so equal sizes rule out
  // extra keys in the second.
  EXPECT_EQ(first.size(), second.size());
  // The in-game interface falls back to its English texts: the story gives every one of them.
  for (const auto& [key, fallback] : UI::InGameTexts::English()) EXPECT_TRUE(first.count(key)) << key;
}

// Collects the premium choices from all chapter scripts first, then checks the products against
// them and finally the choices against the products, so that neither side can hold an entry the
// other lacks.
TEST(DemoDrama, PremiumChoicesAndProductsMatchOneToOne) {
  const json drama = DramaJson();
  std::map<std::string, std::pair<int32_t, int32_t>> choices;  // purchase id -> (episode, chapter)
  for (const auto& c : Chapters(drama)) {
    const json chapter = json::parse(Scenara::Testing::ReadText(kDemo / c.entry.at("script").get<std::string>()));
    ForEachCommand(chapter, [&](const json&, const json& command) {
      if (TypeOf(command) != "PremiumChoice") return;
      const std::string key = command.value("purchaseID", "");
      EXPECT_FALSE(key.empty()) << c.id << ": a premium choice without a product";
      // emplace refuses a key that is already present, so a second choice with the same purchase
      // id fails even within one chapter.
      EXPECT_TRUE(choices.emplace(key, std::make_pair(c.episode, c.position)).second) << key << " is offered twice";
    });
  }
  EXPECT_GE(choices.size(), 2u);
  std::set<std::string> products;
  for (const auto& p : drama.at("products")) {
    const std::string key = p.at("key").get<std::string>();
    SCOPED_TRACE(key);
    products.insert(key);
    // Must stop the test on a missing key: choices[key] below would otherwise insert an entry of
    // (0, 0), which the last loop would then take for a real choice.
    ASSERT_TRUE(choices.count(key)) << "no premium choice offers it";
    // The product's episode is compared with the episode's serverId and its chapter with the
    // 1-based position: a product with episode 1 and chapter 2 belongs to a choice in the second
    // chapter of the episode whose serverId is 1.
    EXPECT_EQ(choices[key], std::make_pair(p.at("episode").get<int32_t>(), p.at("chapter").get<int32_t>()));
    EXPECT_GT(p.value("ruby", 0), 0) << "a premium choice has a ruby price";
  }
  for (const auto& [key, at] : choices) EXPECT_TRUE(products.count(key)) << key << " has no product";
}

TEST(DemoDrama, JumpsAndObjectsNameWhatExists) {
  const json drama = DramaJson();
  std::set<std::string> chapterIds;
  // Gathered from the whole story before any chapter is checked, since a jump may lead to a later
  // chapter or another episode.
  for (const auto& c : Chapters(drama)) chapterIds.insert(c.id);
  for (const auto& c : Chapters(drama)) {
    SCOPED_TRACE(c.id);
    const json chapter = json::parse(Scenara::Testing::ReadText(kDemo / c.entry.at("script").get<std::string>()));
    const json scene = json::parse(Scenara::Testing::ReadText(kDemo / c.entry.at("scene").get<std::string>()));
    EXPECT_EQ(chapter.value("id", ""), c.id);
    std::set<std::string> targets, descriptions, reached;
    // A first pass of its own, because a command may jump to an id that appears only further down
    // the script.
    ForEachCommand(chapter, [&](const json& state, const json& command) {
      // States and commands share one set of ids, as a jump may name either. The state's id is
      // inserted again for each of its commands, so that result is ignored; a command's id must be
      // new, and one equal to its own state's id fails too.
      targets.insert(state.at("id").get<std::string>());
      EXPECT_TRUE(targets.insert(command.at("id").get<std::string>()).second)
          << "two commands share the id " << command.at("id");
    });
    for (const auto& d : scene.at("descriptions")) descriptions.insert(d.at("id").get<std::string>());
    bool ends = false;
    ForEachCommand(chapter, [&](const json&, const json& command) {
      const std::string type = TypeOf(command);
      for (const char* key : {"nextID", "elseID", "nextYesID", "nextNoID"}) {
        // A key that is absent or null names no destination; reading a null as a string would
        // throw.
        if (!command.contains(key) || command[key].is_null()) continue;
        reached.insert(command[key].get<std::string>());
        EXPECT_TRUE(targets.count(command[key].get<std::string>())) << command.at("id") << " " << key << " names nothing";
      }
      if (type == "AddObject") {
        EXPECT_TRUE(descriptions.count(command.value("descriptionID", ""))) << command.at("id");
      }
      if (type == "JumpToChapter") {
        EXPECT_TRUE(chapterIds.count(command.value("chapterId", ""))) << command.at("id");
      }
      // One such command anywhere in the chapter is enough here; that a road really arrives at it
      // is left to the play test below.
      if (type == "ChapterEnd" || type == "JumpToChapter") ends = true;
    });
    EXPECT_TRUE(ends) << "the chapter never ends";
    // Every state but the first is reached by some jump, choice or answer.
    const auto& states = chapter.at("states");
    // Only a jump that names the state's own id counts, not one to a command inside it. The first
    // state is exempt because play begins there.
    for (size_t i = 1; i < states.size(); ++i) EXPECT_TRUE(reached.count(states[i].at("id").get<std::string>())) << states[i].at("id");
  }
}

struct Road {
  std::string chapter;
  bool branch;  // the script in tests/app/demo/branches, else the one beside the chapter
  // The reason Play must report when this road is over.
  std::string ends;
  std::string name;
  // Found by googletest through argument-dependent lookup, so a failing case prints its name
  // instead of the raw bytes of the struct.
  friend void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }
};
Road Along(std::string chapter, bool branch, std::string ends) {
  // Built before chapter is moved from on the next line: "ep1-ch1" with branch set becomes
  // "ep1-ch1_branches".
  std::string name = chapter + (branch ? "_branches" : "_main");
  return {std::move(chapter), branch, std::move(ends), std::move(name)};
}

class DemoChapterPlay : public ::testing::TestWithParam<Road> {};

TEST_P(DemoChapterPlay, ReachesItsEndWithoutAWarningLoadingOnlyItsListedAssets) {
  // Declared first so that it is destroyed last, after the player and the scene. It stays empty
  // when a device is already current, which is then used as it is.
  std::unique_ptr<Runtime::GraphicsDevice> ownDevice;
  if (Runtime::GraphicsDevice::Current() == nullptr) {
    std::string whyNot;
    ownDevice = Runtime::GraphicsDevice::CreateHeadless(270, 480, &whyNot);
    if (!ownDevice) SCENARA_NO_GL(whyNot);
  }
  RegisterNodeKinds();
  const Road& road = GetParam();
  const json drama = DramaJson();
  std::optional<ChapterEntry> entry;
  for (const auto& c : Chapters(drama))
    if (c.id == road.chapter) entry = c;
  ASSERT_TRUE(entry);
  const fs::path source = kDemo / entry->entry.at("script").get<std::string>();
  std::string error;
  auto chapter = ReadChapterFile(Scenara::Testing::ReadText(source), error);
  ASSERT_TRUE(chapter) << error;
  auto scene = ReadSceneDataFile(Scenara::Testing::ReadText(kDemo / entry->entry.at("scene").get<std::string>()), error);
  ASSERT_TRUE(scene) << error;
  // The main road takes the chapter's own path with its extension changed to .script; the other
  // looks in the branches folder by chapter id, such as ep1-ch2.script. The extension is replaced
  // on a temporary copy, so source keeps its value.
  const fs::path scriptPath = road.branch ? kBranches / (road.chapter + ".script") : fs::path(source).replace_extension(".script");
  auto script = PlayScript::Parse(Scenara::Testing::ReadText(scriptPath));

  // Kept here as well as in the options, because the recorded names are read after the play.
  auto provider = std::make_shared<RecordingProvider>(kDemo.string());
  HeadlessPlayOptions options;
  options.screenWidth = 270;
  options.screenHeight = 480;
  options.provider = provider;
  std::shared_ptr<Scene2D> module;
  // Runs during the play, once there is a world to put the scene in. It captures module and scene
  // by reference, so both are declared outside and outlive the call. The module is created first,
  // as ApplySceneData is handed only the data.
  options.onWorldReady = [&](Runtime::World&) {
    module = Scene2D::CreateInWorld();
    ApplySceneData(*scene);
  };
  // In place before the player is built, so that warnings from its construction are caught as
  // well.
  Runtime::CapturingLogSink log;
  HeadlessPlayer player(options);
  // A fixed seed gives every run the same draws from the shared generator, so a road cannot pass
  // once and fail the next time by chance.
  Runtime::Random::SeedShared(0);
  auto result = player.Play(chapter, script);
  // Released by hand while the player still exists: module is declared before player, so at the
  // end of the scope it would go after it.
  module.reset();
  EXPECT_EQ(result.reason, road.ends) << result.message;
  for (const auto& e : log.Entries()) {
    EXPECT_LT(e.level, Runtime::LogLevel::Warning) << e.message;
  }

  // The check runs one way: a listed asset that this road does not load is no failure, since the
  // chapter's other road may need it.
  std::set<std::string> listed;
  for (const auto& a : entry->entry.at("assets")) listed.insert(a.get<std::string>());
  // Without this, a play that loaded nothing through the provider would pass the loop below with
  // nothing checked.
  EXPECT_FALSE(provider->names.empty());
  for (const auto& name : provider->names) {
    EXPECT_TRUE(listed.count(name)) << name << " is loaded but not among the chapter's assets in drama.json";
    // Names are recorded even when the load fails, so a file that is listed but absent from the
    // folder shows up here.
    EXPECT_TRUE(fs::exists(kDemo / name)) << name;
  }
}

// Each of the five chapters appears twice, once per road. All end with ChapterEnd but the branch
// road of ep2-ch1, whose choices lead to a jump to another chapter. A new chapter needs both rows
// and both scripts.
INSTANTIATE_TEST_SUITE_P(Roads, DemoChapterPlay,
                         ::testing::Values(Along("ep1-ch1", false, "ChapterEnd"), Along("ep1-ch1", true, "ChapterEnd"),
                                           Along("ep1-ch2", false, "ChapterEnd"), Along("ep1-ch2", true, "ChapterEnd"),
                                           Along("ep1-ch3", false, "ChapterEnd"), Along("ep1-ch3", true, "ChapterEnd"),
                                           Along("ep2-ch1", false, "ChapterEnd"), Along("ep2-ch1", true, "JumpToChapter"),
                                           Along("ep2-ch2", false, "ChapterEnd"), Along("ep2-ch2", true, "ChapterEnd")),
                         Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player
