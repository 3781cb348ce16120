// Speed of the story host's saves. The save written at a choice (a position with 200 story
// variables and a 50 KB backlog: the save record serialized and compressed, both files wrapped,
// each written to a temporary file, flushed, the current file kept as the backup and the new one
// renamed over it) against the same bytes through the same file steps with nothing to encode
// (goal: within 1.5x). And the host's work for one tap while the throttle defers the write (the
// tap and one frame of the save store's delay; the sixth tap's write is the save above), against
// storing the id alone (goal: under 20 us).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerHostCallbacks.h"
#include "app/StorySessionHost.h"
#include "content/AppDataFolder.h"
#include "content/UserDataFiles.h"
#include "player/data/DramaData.h"
#include "player/engine/Engine.h"
#include "player/modules/BacklogModule.h"
#include "player/storage/LocalSaveStore.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace {

using namespace Scenara::Player;
using namespace Scenara::Player::DramaApp;
namespace fs = std::filesystem;

// A server and a menu that answer nothing: the save path asks neither.
class QuietServer : public IStoryHostServer {
 public:
  void GetLocalProducts(std::function<void(std::vector<LocalProduct>)>, Failure) override {}
  void RequestLocalPurchase(std::optional<std::string>, int32_t, std::function<void(std::vector<LocalProduct>, UserStatus)>,
                            Failure) override {}
  void EndChapter(SavePtr, std::function<void(LoginBonus, UserStatus)>, Failure) override {}
  void NextChapter(SavePtr, std::function<void(SavePtr, UserStatus)>, Failure) override {}
  void JumpToChapter(std::string, SavePtr, std::function<void(SavePtr, UserStatus)>, Failure) override {}
  void RestartChapter(SavePtr, std::function<void(SavePtr, std::optional<UserStatus>)>, Failure) override {}
  void ResetGameProgress(SavePtr, std::function<void(SavePtr)>, Failure) override {}
};

class QuietMenu : public IStoryHostMenu {
 public:
  void SetRubiesVisible(bool) override {}
  void SetTicketsVisible(bool) override {}
  void SetButtonsVisible(bool) override {}
  void SetMenuVisible(bool) override {}
  void SetBackHandler(std::function<bool()>) override {}
  void SetResetProgressHandler(std::function<void()>) override {}
  bool CheckRequiredAssets(int, int, int, const std::optional<std::string>&) override { return true; }
  void PresentEpisodeBonus(int, int, std::function<void()>) override {}
  void AskConfirmation(const std::string&, const std::string&, std::function<void(bool)>) override {}
  void OpenSeasonSelection(bool) override {}
  void OpenAppList() override {}
  void ShowReview(std::function<void(int)>) override {}
};

// A play in a world of its own on a temporary user-data folder: the engine holding 200
// variables, the backlog holding 50 KB of lines, the host initialised over them.
struct Play {
  Scenara::Runtime::ScopedConsoleLog quiet{false};
  Scenara::Runtime::World world;
  StoryEngine engine;
  fs::path folder = fs::temp_directory_path() / ("scenara-host-bench-" + std::to_string(::getpid()));
  LocalSaveStore save;
  std::shared_ptr<BacklogModule> backlog = std::make_shared<BacklogModule>();
  QuietServer server;
  QuietMenu menu;
  StorySessionHost host{nullptr};

  Play() {
    fs::create_directories(folder);
    AppDataFolder::Set(folder.string());
    auto& variables = Engine::GetVariables();
    for (int i = 0; i < 200; ++i) variables["variable_" + std::to_string(i)] = std::to_string(i * 37 % 1000);
    std::string lines;
    for (int i = 0; lines.size() < 50 * 1024; ++i)
      lines += "Mira: Line " + std::to_string(i) + " of what the reader has seen so far today.\n";
    UserDataFiles::WriteText("English/backlog", lines);
    backlog->LoadBuffer("English/backlog");
    save.Load("user", "English");
    auto position = std::make_shared<SaveData>();
    position->nickName = "Ann";
    position->episodeId = "ep1";
    position->chapterId = "ep1-ch1";
    position->commandId = "start";
    position->variablesInit = SaveData::Variables{{"variable_0", "0"}};
    save.SetSaveData(position);
    host.Init(std::make_shared<Drama::DramaData>(), [] {}, [] {}, server, menu, save, backlog, nullptr, nullptr);
  }
  ~Play() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

void BM_SaveAtChoice(benchmark::State& state) {
  Play p;
  int i = 0;
  for (auto _ : state) {
    const bool ok = p.host.Callbacks()->ConfirmChoice("choice", (++i & 1) ? "after-a" : "after-b", "");
    benchmark::DoNotOptimize(ok);
  }
  state.SetLabel(std::to_string(fs::file_size(UserDataFiles::GetPath("English/save.data")) +
                                fs::file_size(UserDataFiles::GetPath("English/backlog"))) +
                 " bytes written");
}
BENCHMARK(BM_SaveAtChoice)->Unit(benchmark::kMicrosecond);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFlushed(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The anchor: the bytes the save at a choice writes, through the same steps with nothing to
// encode: read the current file, write the temporary one and flush it, keep the current file as
// the backup by a hard link, rename the new one over it, flush the folder.
void BM_SameBytesTempFileAndRename(benchmark::State& state) {
  Play p;
  p.host.Callbacks()->ConfirmChoice("choice", "after-a", "");
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"English/save.data", "English/backlog"}) {
    const std::string path = UserDataFiles::GetPath(name);
    files.emplace_back(path, ReadAll(path));
  }
  const std::string folder = fs::path(files[0].first).parent_path().string();
  for (auto _ : state) {
    for (const auto& [path, bytes] : files) {
      benchmark::DoNotOptimize(ReadAll(path));
      const std::string temp = path + ".tmp", backup = path + ".backup", backupTemp = backup + ".tmp";
      if (!WriteFlushed(temp, bytes)) state.SkipWithError("write failed");
      std::error_code ec;
      fs::remove(backupTemp, ec);
      fs::create_hard_link(path, backupTemp, ec);
      fs::rename(backupTemp, backup, ec);
      fs::remove(backupTemp, ec);
      fs::rename(temp, path, ec);
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
  }
}
BENCHMARK(BM_SameBytesTempFileAndRename)->Unit(benchmark::kMicrosecond);

// One tap the throttle defers, with one frame of the save store's delay; every sixth tap writes
// (that write is the save above and is left out of the time).
void BM_TapWhileThrottled(benchmark::State& state) {
  Play p;
  std::vector<std::string> ids;
  for (int i = 0; i < 64; ++i) ids.push_back("text-command-" + std::to_string(i));
  size_t i = 0;
  int taps = 0;
  for (auto _ : state) {
    const bool writes = ++taps % LocalSaveStore::ThrottleLimit == 0;
    if (writes) state.PauseTiming();
    p.host.Callbacks()->OnInput(ids[i++ % ids.size()]);
    p.save.Tick(1.0f / 30);
    if (writes) state.ResumeTiming();
  }
}
// A fixed count: the untimed writes of every sixth tap flush to disk, and the default run time
// of the timed part (a few microseconds a tap) would take thousands of them.
BENCHMARK(BM_TapWhileThrottled)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The anchor: storing the next id in the position, the least a tap does.
void BM_TapStoreIdOnly(benchmark::State& state) {
  std::vector<std::string> ids;
  for (int i = 0; i < 64; ++i) ids.push_back("text-command-" + std::to_string(i));
  SaveData position;
  size_t i = 0;
  for (auto _ : state) {
    const std::string& id = ids[i++ % ids.size()];
    if (position.commandId != id) position.commandId = id;
    benchmark::DoNotOptimize(position.commandId);
  }
}
BENCHMARK(BM_TapStoreIdOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
