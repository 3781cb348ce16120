// The golden session: the whole app (`scenara app --headless`) on empty data and cache folders
// against the local game server in its process, driven by session.script, then started again on
// the same folders by resume.script. Each run's transcript must equal the kept one line by line, and each
// `shot NAME` of its script must match pictures/NAME.png within a tolerance. The clock is stepped
// and every random source seeded, so the kept files repeat exactly.
// SCENARA_UPDATE_GOLDEN=1 writes them again, after checking that two runs in a row agree; look at
// the pictures before you commit them.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FixtureFiles.h"
#include "ui/GoldenPicture.h"

namespace {

namespace fs = std::filesystem;
using Scenara::Player::UI::Testing::ExpectLikeReference;
using Scenara::Player::UI::Testing::UpdatingGolden;
using Scenara::Testing::ReadText;

const fs::path kGolden = fs::path(SCENARA_SOURCE_DIR) / "tests/app/golden";
// Small pictures: the comparison is about what shows where, not about fine detail.
constexpr const char* kSize = "270x480";
constexpr const char* kSeed = "7";

// The runs in order; each later run starts on the data folders the earlier ones left.
struct SessionRun {
  const char* name;  // <name>.script is run; <name>.transcript is the kept transcript
};
const SessionRun kRuns[] = {{"session"}, {"resume"}};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The names of the script's `shot NAME` lines, in order.
std::vector<std::string> ShotNames(const fs::path& script) {
  std::vector<std::string> names;
  for (const auto& line : Lines(ReadText(script))) {
    std::istringstream words(line);
    std::string verb, name;
    if (words >> verb >> name && verb == "shot") names.push_back(name);
  }
  return names;
}

class GoldenSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("scenara_golden_" + std::to_string(std::random_device{}()));
    fs::create_directories(work_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work_);
  }

  // Runs one script on the data and cache folders out/data and out/cache; the transcript goes to
  // out/<name>.transcript and the shots to out/<name>/. Returns the exit status.
  int RunScript(const std::string& name, const fs::path& out) {
    fs::create_directories(out);
    const fs::path transcript = out / (name + ".transcript");
    const std::string command = std::string("'") + SCENARA_BIN + "' app --headless --seed " + kSeed + " --size " + kSize +
                                " --data-dir '" + (out / "data").string() + "' --cache-dir '" +
                                (out / "cache").string() + "' --script '" + (kGolden / (name + ".script")).string() +
                                "' --screenshot '" + (out / name).string() + "' >'" + transcript.string() + "' 2>'" +
                                (out / (name + ".log")).string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs every script in order on fresh folders under `out`; false (with a failure) when
  // one does not end with status 0.
  bool RunAll(const fs::path& out) {
    for (const auto& run : kRuns) {
      const int status = RunScript(run.name, out);
      if (status != 0) {
        ADD_FAILURE() << run.name << ".script ended with status " << status << "\n"
                      << ReadText(out / (std::string(run.name) + ".log"));
        return false;
      }
    }
    return true;
  }

  fs::path work_;
};

TEST_F(GoldenSessionTest, TranscriptsAndPicturesMatchTheKeptOnes) {
  const fs::path out = work_ / "run";
  ASSERT_TRUE(RunAll(out));

  if (UpdatingGolden()) {
    // The kept files must repeat: a second run on fresh folders has to give the same transcripts.
    const fs::path again = work_ / "again";
    ASSERT_TRUE(RunAll(again));
    for (const auto& run : kRuns) {
      const std::string file = std::string(run.name) + ".transcript";
      ASSERT_EQ(ReadText(again / file), ReadText(out / file)) << run.name << ": two runs in a row differ";
      fs::copy_file(out / file, kGolden / file, fs::copy_options::overwrite_existing);
    }
  }

  for (const auto& run : kRuns) {
    const std::string file = std::string(run.name) + ".transcript";
    ASSERT_TRUE(fs::exists(kGolden / file)) << (kGolden / file) << " is missing (SCENARA_UPDATE_GOLDEN=1 writes it)";
    const std::string actual = ReadText(out / file);
    const auto want = Lines(ReadText(kGolden / file));
    const auto got = Lines(actual);
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
      const std::string w = i < want.size() ? want[i] : "<end>";
      const std::string g = i < got.size() ? got[i] : "<end>";
      ASSERT_EQ(g, w) << run.name << ": first difference at line " << (i + 1) << " of " << (kGolden / file)
                      << "\nwhole transcript:\n"
                      << actual;
    }
    const auto shots = ShotNames(kGolden / (std::string(run.name) + ".script"));
    EXPECT_FALSE(shots.empty()) << run.name << ".script takes no shot";
    for (const auto& shot : shots) {
      SCOPED_TRACE(std::string(run.name) + ": shot " + shot);
      ExpectLikeReference(out / run.name / (shot + ".png"), kGolden / "pictures" / (shot + ".png"));
    }
  }
}

}  // namespace
