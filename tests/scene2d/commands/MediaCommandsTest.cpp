// The Particles and Video commands: each makes an object of its own once (a replay makes none),
// the particle effect is started from the loaded bundle on the command's layer with its position,
// scale and rotation (degrees in the command, radians to the effect), and the video is described
// centred on the scene; the node kinds behind them are test doubles installed as hooks.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include "content/TypedResource.h"
#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/ScopedOverride.h"
#include "scene2d/commands/CommandTestSupport.h"
#include "scene2d/commands/MediaCommands.h"
#include "scene2d/nodes/ParticlesNode.h"
#include "scene2d/nodes/VideoNode.h"

namespace Scenara::Player::Testing {
namespace {

using SceneCommands::MediaCommandHooks;
using SceneCommands::VideoDescriptionRequest;

constexpr const char* kBundle = R"({"emitters": [{"id": 1, "name": "sparks", "infinite": true,
    "particleSettings": {"componentID": "dot", "durationMin": 1, "durationMax": 1}}], "sequences": []})";
constexpr const char* kAtlas = R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8},
    "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}}}, "meta": {"image": "dot.png"}})";

// A build context holding one particle bundle under (path, atlas path).
class BundleContext : public INodeBuildContext {
 public:
  BundleContext() {
    std::string error;
    resource.Value = Particles::ParticleBundle::FromDocuments(kBundle, kAtlas, nullptr, &error);
    EXPECT_TRUE(resource.Value) << error;
  }
  Resource* FindResource(const std::string& key) override {
    return key == ResourceKeyOf(CombineResourcePaths("fx/sparks.json", {"fx/sparks_atlas.json"})) ? &resource : nullptr;
  }
  struct BundleResource : TypedResource<Particles::ParticleBundle> {
    void Load(const std::vector<std::string>&, std::function<void()> done) override {
      if (done) done();
    }
    void Unload() override {}
  } resource;
};

// What the particles node double was handed.
struct MadeEffect {
  std::string objectId;
  TransformNodeInstance* parent = nullptr;
  std::string layer;
  Runtime::Vector3 position;
  Runtime::Vector3 scale;
  float rotationDegrees = 0;
};

class MediaCommandTest : public SceneCommandTest {
 protected:
  // Doubles behind the hooks for the test's length; the process's hooks come back after it.
  MediaCommandHooks Doubles() {
    MediaCommandHooks hooks;
    hooks.makeParticlesNode = [this](const std::string& id, TransformNodeInstance* parent,
                                     std::unique_ptr<Particles::ParticleEffectPlayer> effect,
                                     const std::string& layer) -> std::shared_ptr<Node> {
      MadeEffect m{id, parent, layer, effect->LocalPosition(), {}, 0};
      if (auto* o = effect->SceneObject()) {
        m.scale = o->GetTransform().LocalScale();
        m.rotationDegrees = o->GetTransform().LocalRotationZ();
        EXPECT_EQ(o->GetTransform().Parent(), parent->GetTransform(layer)) << "under the object's layer transform";
      }
      made.push_back(m);
      return nullptr;
    };
    hooks.makeVideoDescription = [this](const VideoDescriptionRequest& r) {
      videos.push_back(r);
      return std::make_shared<LeafDescription>("video-leaf", r.layer);
    };
    return hooks;
  }
  void SetUp() override {
    SceneCommandTest::SetUp();  // registers the node kinds, whose hooks the doubles then replace
    hooks_.emplace(MediaCommandHooks::Current(), Doubles());
  }
  std::optional<Runtime::ScopedOverride<MediaCommandHooks>> hooks_;
  // Applies with the bundle context instead of the empty one.
  void PlayWithBundle(const CommandList& commands) {
    timeline = std::make_shared<TimelineAnimator>();
    state = commands;
    std::weak_ptr<TimelineAnimator> weak = timeline;
    timeline->AddEvent(std::nullopt, 0.0f, [this, weak](float) {
      if (auto t = weak.lock()) module->OnTimelineStart(*t, state, bundles);
    });
    for (const auto& c : commands) module->Apply(*timeline, c, bundles);
    timeline->TimelineUpdate(0.0f);
  }
  std::vector<std::string> OwnObjects(const std::string& prefix) {
    std::vector<std::string> ids;
    for (const auto& id : module->objects->Ids()) {
      if (id.rfind(prefix, 0) == 0) ids.push_back(id);
    }
    return ids;
  }

  BundleContext bundles;
  std::vector<MadeEffect> made;
  std::vector<VideoDescriptionRequest> videos;
};

std::shared_ptr<Cmd::Particles> Sparks(const std::string& id, float start = 0) {
  auto c = Make<Cmd::Particles>(id, start);
  c->path = "fx/sparks.json";
  c->atlasPath = "fx/sparks_atlas.json";
  c->emitter = "sparks";
  c->layer = "front";
  c->x = 120;
  c->y = 80;
  c->scale = 2;
  c->rotation = 90;
  return c;
}

TEST_F(MediaCommandTest, ParticlesStartTheEmitterOnceOnItsOwnObject) {
  auto mark = Make<Cmd::RemoveObject>("mark", 0.5f);
  mark->objectID = "nobody";
  PlayWithBundle({AddCmd("h", "hero"), Sparks("fx", 0.2f), mark});
  To(300);
  ASSERT_EQ(made.size(), 1u);
  const auto ids = OwnObjects("particle_");
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(made[0].objectId, ids[0]);
  EXPECT_EQ(ids[0].size(), std::string("particle_").size() + 36) << "a GUID after the prefix";
  EXPECT_EQ(made[0].parent, module->FindObject(ids[0])->node.get());
  EXPECT_EQ(made[0].layer, "front");
  EXPECT_EQ(made[0].position.x, 120);
  EXPECT_EQ(made[0].position.y, 80);
  EXPECT_EQ(made[0].scale.x, 2);
  EXPECT_NEAR(made[0].rotationDegrees, 90, 1e-3f) << "pi/2 radians given to the effect";
  EXPECT_GT(module->FindObject(ids[0])->order, module->FindObject("h")->order) << "in front";

  // The event run again (a window that crosses it once more): its object exists, nothing new.
  timeline->Advance(100, 300);
  EXPECT_EQ(made.size(), 1u);
  // A jump back replays the state from its start, which drops the effect's object (no AddObject
  // names it); the replayed event then starts the effect again under the same id, once.
  To(600);
  timeline->JumpImpl(std::string("mark"), false);
  EXPECT_EQ(made.size(), 2u);
  EXPECT_EQ(OwnObjects("particle_"), ids);

  // the next state drops it for good
  PlayWithBundle({AddCmd("h", "hero")});
  EXPECT_TRUE(OwnObjects("particle_").empty());
}

TEST_F(MediaCommandTest, ParticlesWithoutBundleLayerOrEmitterShowNothing) {
  auto noBundle = Sparks("a");
  noBundle->path = "fx/other.json";
  auto noLayer = Sparks("b");
  noLayer->layer = "sky";
  auto noEmitter = Sparks("c");
  noEmitter->emitter = "smoke";
  PlayWithBundle({noBundle, noLayer, noEmitter});
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(OwnObjects("particle_").size(), 2u) << "without a bundle no object; otherwise an empty one";
}

TEST_F(MediaCommandTest, VideoIsCentredAndAsHighAsTheScene) {
  Scene2D::SetScreenSize(1081, 720);
  auto video = Make<Cmd::Video>("clip");
  video->path = "video/intro.mp4";
  video->layer = "back";
  auto nowhere = Make<Cmd::Video>("nowhere");
  nowhere->path = "video/intro.mp4";
  nowhere->layer = "sky";
  Play({video, nowhere});
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].path, "video/intro.mp4");
  EXPECT_EQ(videos[0].layer, "back");
  EXPECT_EQ(videos[0].x, 540) << "half of 1081, rounded down";
  EXPECT_EQ(videos[0].y, 0);
  EXPECT_EQ(videos[0].w, 0);
  EXPECT_EQ(videos[0].h, 720);
  EXPECT_FALSE(videos[0].loop);
  const auto ids = OwnObjects("video_");
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(module->FindObject(ids[0])->node->FindNode(std::string("video-leaf")), nullptr) << "built under its object";
  EXPECT_EQ(module->FindObject(ids[1])->node->FindNode(std::string("video-leaf")), nullptr);
}

// With the real node kinds behind the hooks: a particles node holding the started effect, a video
// node description, and the resources the scene module asks for before the state plays.
TEST_F(MediaCommandTest, TheRealNodeKindsServeTheCommands) {
  MediaCommandHooks::Current() = MediaCommandHooks::Defaults();
  PlayWithBundle({Sparks("fx")});
  const auto ids = OwnObjects("particle_");
  ASSERT_EQ(ids.size(), 1u);
  const auto& children = module->FindObject(ids[0])->node->Children();
  ASSERT_EQ(children.size(), 1u);
  auto* node = dynamic_cast<ParticlesNodeInstance*>(children[0].get());
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->Effect(), nullptr);
  EXPECT_EQ(node->Layer(), "front");
  EXPECT_EQ(node->Effect()->LocalPosition().x, 120);

  VideoDescriptionRequest request{"video/intro.mp4", "back", 540, 0, 0, 720, false};
  auto description = MediaCommandHooks::Defaults().makeVideoDescription(request);
  auto* video = dynamic_cast<Scene2DNodes::VideoNode::Description*>(description.get());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->path, std::optional<std::string>("video/intro.mp4"));
  EXPECT_EQ(video->layer, std::optional<std::string>("back"));
  EXPECT_EQ(video->x, 540);
  EXPECT_EQ(video->h, 720);
  EXPECT_FALSE(video->loop);

  struct Collector : IResourceCollector {
    void AddResource(std::type_index kind, const std::string& key, const std::vector<std::string>&,
                     const ResourceFactory&) override {
      added.emplace_back(kind, key);
    }
    void SetRecentCapacity(std::type_index, int) override {}
    std::vector<std::pair<std::type_index, std::string>> added;
  } collector;
  auto clip = Make<Cmd::Video>("clip");
  clip->path = "video/intro.mp4";
  module->CollectResources({Sparks("fx"), clip, Make<Cmd::Video>("no-path")}, collector);
  ASSERT_EQ(collector.added.size(), 2u);
  EXPECT_EQ(collector.added[0].first, std::type_index(typeid(ParticleBundleResource)));
  EXPECT_EQ(collector.added[0].second, ResourceKeyOf({"fx/sparks.json", "fx/sparks_atlas.json"}));
  EXPECT_EQ(collector.added[1].first, std::type_index(typeid(VideoFileResource)));
  EXPECT_EQ(collector.added[1].second, ResourceKeyOf({"video/intro.mp4"}));
}

}  // namespace
}  // namespace Scenara::Player::Testing
