// Every resource kind a scene can load reports completion exactly once when its load fails, so
// that whatever waits on a resource set (a state preparation, a live description update that
// paused the story) always goes on. A kind that joins the scene adds its line to the table.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "content/ResourceProvider.h"
#include "content/ResourceSet.h"
#include "content/assets/AudioClipResource.h"
#include "content/assets/TextureResource.h"
#include "runtime/core/World.h"
#include "scene2d/nodes/ParticlesNode.h"
#include "scene2d/nodes/VideoNode.h"
#include "support/CaseName.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player {
namespace {

using Scenara::Testing::MemoryProvider;

struct Kind {
  const char* name;
  std::function<void(IResourceCollector&, const std::string&)> add;
  friend void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }
};

class ResourceCompletion : public ::testing::TestWithParam<Kind> {};

TEST_P(ResourceCompletion, EveryFailedLoadCompletesOnce) {
  Runtime::World world;
  auto provider = std::make_shared<MemoryProvider>();
  provider->files["short"] = {1, 2, 3};
  provider->files["garbage"] = std::vector<uint8_t>(64, 0x5a);
  provider->files["empty"] = {};
  for (bool withProvider : {true, false}) {
    ResourceProvider::provider = withProvider ? provider : nullptr;
    for (const char* path : {"missing", "short", "garbage", "empty"}) {
      ResourceSet set;
      GetParam().add(set, path);
      int completed = 0;
      set.Load([&] { ++completed; });
      for (int i = 0; i < 50 && completed == 0; ++i) world.Step(0.02);  // asynchronous kinds
      EXPECT_EQ(completed, 1) << GetParam().name << " " << path << (withProvider ? "" : " without provider");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourceCompletion,
    ::testing::Values(Kind{"Texture", [](IResourceCollector& c, const std::string& p) { c.Add<TextureResource>(p); }},
                      Kind{"AudioClip", [](IResourceCollector& c, const std::string& p) { c.Add<AudioClipResource>(p); }},
                      Kind{"StreamedAudioClip",
                           [](IResourceCollector& c, const std::string& p) { c.Add<StreamedAudioClipResource>(p); }},
                      Kind{"VideoBytes", [](IResourceCollector& c, const std::string& p) { c.Add<VideoBytesResource>(p); }},
                      Kind{"VideoFile", [](IResourceCollector& c, const std::string& p) { c.Add<VideoFileResource>(p); }},
                      Kind{"ParticleBundle",
                           [](IResourceCollector& c, const std::string& p) { c.Add<ParticleBundleResource>(p, {p}); }},
                      Kind{"ParticleBundleWithoutAtlas",
                           [](IResourceCollector& c, const std::string& p) { c.Add<ParticleBundleResource>(p); }}),
    Scenara::Testing::CaseName());

}  // namespace
}  // namespace Scenara::Player
