// A golden run of the demo chapter (assets/demo): played headless at 270 x 480 with its scene data
// and script, the transcript matches the stored one and the frames at chosen play times match the
// reference pictures within a tolerance: the room fading in, Mira popping in from the left, the
// letter flipping in and the camera shake, the camera zoomed onto Mira's face with Tom popped in,
// the tinted layers with the lifted letter, and the camera on the letter after the tap on it.
// After an intended change: SCENARA_UPDATE_GOLDEN=1 rewrites transcript and pictures; look at them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "content/DirectoryResourceProvider.h"
#include "content/decoders/PngJpegDecoder.h"
#include "player/headless/ChapterFile.h"
#include "player/headless/HeadlessPlayer.h"
#include "runtime/core/Random.h"
#include "runtime/core/World.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/SceneRenderer.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 270, kH = 480;
const fs::path kDemo = fs::path(SCENARA_SOURCE_DIR) / "assets/demo";
const fs::path kGolden = fs::path(SCENARA_SOURCE_DIR) / "tests/scene2d/commands/golden";
// Play times (ms at 30 frames per second) of the frames compared.
const int kShots[] = {500, 1500, 4000, 5000, 6500};

bool Updating() {
  const char* u = std::getenv("SCENARA_UPDATE_GOLDEN");
  return u && std::string(u) == "1";
}

// Share of pixels whose channels differ by more than 24 from the reference, and the mean difference.
struct Difference {
  double farShare = 1;
  double mean = 255;
};
Difference Compare(const std::vector<Runtime::Color32>& frame, const DecodedImage& reference) {
  Difference d;
  if (reference.width != kW || reference.height != kH || reference.bytes.size() != size_t(kW) * kH * 4) return d;
  size_t far = 0;
  double sum = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Runtime::Color32 a = frame[size_t(y) * kW + x];  // both top row first
      const uint8_t* b = &reference.bytes[(size_t(y) * kW + x) * 4];
      const int dr = std::abs(a.r - b[0]), dg = std::abs(a.g - b[1]), db = std::abs(a.b - b[2]);
      sum += (dr + dg + db) / 3.0;
      if (std::max({dr, dg, db}) > 24) ++far;
    }
  }
  d.farShare = double(far) / (kW * kH);
  d.mean = sum / (kW * kH);
  return d;
}

TEST(DemoChapterGolden, TranscriptAndFramesMatch) {
  std::unique_ptr<Runtime::GraphicsDevice> ownDevice;
  if (Runtime::GraphicsDevice::Current() == nullptr) {
    std::string whyNot;
    ownDevice = Runtime::GraphicsDevice::CreateHeadless(kW, kH, &whyNot);
    if (!ownDevice) SCENARA_NO_GL(whyNot);
  }
  RegisterNodeKinds();
  std::string error;
  auto chapter = ReadChapterFile(Scenara::Testing::ReadText(kDemo / "chapter1.json"), error);
  ASSERT_TRUE(chapter) << error;
  auto scene = ReadSceneDataFile(Scenara::Testing::ReadText(kDemo / "scene.json"), error);
  ASSERT_TRUE(scene) << error;
  auto script = PlayScript::Parse(Scenara::Testing::ReadText(kDemo / "chapter1.script"));

  HeadlessPlayOptions options;
  options.screenWidth = kW;
  options.screenHeight = kH;
  options.provider = std::make_shared<DirectoryResourceProvider>(kDemo.string());
  std::shared_ptr<Scene2D> module;
  std::map<int, std::vector<Runtime::Color32>> frames;
  options.onWorldReady = [&](Runtime::World&) {
    module = Scene2D::CreateInWorld();
    ApplySceneData(*scene);
  };
  options.afterFrame = [&](int ms) {
    for (int shot : kShots) {
      if (shot != ms) continue;
      auto* device = Runtime::GraphicsDevice::Current();
      auto* world = Runtime::World::Current();
      if (!device || !world) continue;
      device->SetScreenSize(kW, kH);
      device->BeginFrame();
      device->SetRenderTarget(nullptr);
      device->Clear(Runtime::Color::Black());
      Runtime::SceneRenderer::RenderCameras(*world);
      frames[ms] = device->ReadPixels(nullptr);
      const fs::path out = Updating() ? kGolden : fs::path(SCENARA_BINARY_DIR) / "test-output/demo";
      fs::create_directories(out);
      device->SaveScreenshot((out / ("demo-" + std::to_string(ms) + ".png")).string());
    }
    return true;
  };
  HeadlessPlayer player(options);
  Runtime::Random::SeedShared(0);  // the player's world: the shake repeats
  auto result = player.Play(chapter, script);
  module.reset();
  EXPECT_EQ(result.reason, "ChapterEnd") << result.message;

  const std::string transcript = player.GetTranscript().Text();
  if (Updating()) std::ofstream(kGolden / "demo.transcript", std::ios::binary) << transcript;
  EXPECT_EQ(transcript, Scenara::Testing::ReadText(kGolden / "demo.transcript"));

  for (int shot : kShots) {
    SCOPED_TRACE("frame at " + std::to_string(shot) + " ms");
    ASSERT_EQ(frames.count(shot), 1u) << "no frame at that play time";
    const std::string bytes = Scenara::Testing::ReadText(kGolden / ("demo-" + std::to_string(shot) + ".png"));
    const DecodedImage reference = PngJpegDecoder::DecodePng(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const Difference d = Compare(frames[shot], reference);
    EXPECT_LT(d.farShare, 0.01) << "mean difference " << d.mean;
    EXPECT_LT(d.mean, 2.0);
  }
}

}  // namespace
}  // namespace Scenara::Player
