// The video node (rectangle fitting, UVs, the quad, the material's alpha layouts, and a drawn
// frame of a video with its alpha beside the colour) and the particles node (its bundle resource
// from a folder of files, placement, visibility, layer colour and destruction).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "content/DirectoryResourceProvider.h"
#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/ResourceKey.h"
#include "content/ResourceProvider.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Paths.h"
#include "runtime/core/ScopedOverride.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Graphics.h"
#include "runtime/gfx/MeshRenderer.h"
#include "runtime/gfx/RenderTexture.h"
#include "runtime/gfx/SceneRenderer.h"
#include "content/ResourceSet.h"
#include "player/engine/TimelineAnimator.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/SceneDataFile.h"
#include "scene2d/nodes/ParticlesNode.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/VideoNode.h"
#include "support/CaseName.h"
#include "support/FixtureFiles.h"
#include "support/SceneStage.h"

namespace Scenara::Player {
namespace {

namespace fs = std::filesystem;
using Scene2DNodes::ParticlesNode;
using Scene2DNodes::VideoNode;

const fs::path kFixtures = fs::path(SCENARA_FIXTURES_DIR);

// The shipped shaders for the world made just before.
struct Assets {
  Runtime::ScopedOverride<std::optional<fs::path>> root{Runtime::AssetLocator::root, fs::path(SCENARA_SOURCE_DIR) / "assets"};
};

// A build context over resources put in by hand.
struct Context : INodeBuildContext {
  std::map<std::string, std::unique_ptr<Resource>> resources;
  Resource* FindResource(const std::string& key) override {
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : it->second.get();
  }
  template <class R>
  R& Put(const std::vector<std::string>& paths) {
    auto r = std::make_unique<R>();
    R& ref = *r;
    resources[ResourceKeyOf(paths)] = std::move(r);
    return ref;
  }
};

TEST(VideoNodeTest, RectangleUvsAndQuad) {
  struct Case {
    float x, y, w, h;
    int width, height;
    VideoNode::Rectangle expected;
  } cases[] = {
      {10, 5, 0, 2, 1280, 720, {10 - 3.5555556f / 2, 5, 3.5555556f, 2}},  // width derived, centred on x
      {10, 5, 4, 0, 1280, 720, {10, 5 - 1.125f, 4, 2.25f}},              // height derived, centred on y
      {10, 5, 0, 0, 1280, 720, {10, 5, 0, 0}},                           // both 0: empty
      {1, 2, 3, 4, 1280, 720, {1, 2, 3, 4}},                             // both given: lower left corner
  };
  for (const auto& c : cases) {
    VideoNode::Description d;
    d.x = c.x, d.y = c.y, d.w = c.w, d.h = c.h;
    const auto r = VideoNode::FitRectangle(d, c.width, c.height);
    EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(r.w, c.expected.w, 1e-4f);
    EXPECT_NEAR(r.h, c.expected.h, 1e-4f);
  }
  Runtime::Vector2 mn, mx;
  VideoNode::UvRectangle(1000, 720, mn, mx);
  EXPECT_FLOAT_EQ(mx.x, 0.9985f);
  EXPECT_FLOAT_EQ(mx.y, 1.0f);
  EXPECT_FLOAT_EQ(mn.y, 0.0f);
  VideoNode::UvRectangle(64, 30, mn, mx);
  EXPECT_FLOAT_EQ(mx.x, 1.0f);
  EXPECT_FLOAT_EQ(mn.y, 0.05f);

  auto quad = QuadMeshBuilder::BuildQuad(2, 1, {0.5f, 0.5f}, {0, 0}, {1, 1});
  const auto& v = quad->Vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].x, -1);
  EXPECT_FLOAT_EQ(v[0].y, -0.5f);
  EXPECT_FLOAT_EQ(v[3].x, 1);
  EXPECT_FLOAT_EQ(v[3].y, 0.5f);
  ASSERT_NE(quad->GetSubMesh(0), nullptr);
  EXPECT_EQ(quad->GetSubMesh(0)->indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1}));
  EXPECT_FLOAT_EQ(quad->UVs()[1].x, 1);
  EXPECT_FLOAT_EQ(quad->UVs()[1].y, 0);
}

TEST(VideoNodeTest, CollectsBytesForLoopsAndFilesOtherwise) {
  struct Collector : IResourceCollector {
    std::vector<std::pair<std::type_index, std::string>> added;
    void AddResource(std::type_index kind, const std::string& key, const std::vector<std::string>&,
                     const ResourceFactory&) override {
      added.emplace_back(kind, key);
    }
    void SetRecentCapacity(std::type_index, int) override {}
  } collector;
  VideoNode factory;
  VideoNode::Description d;
  factory.CollectResources(collector, d);  // no path: nothing
  d.path = "v/a.mp4";
  factory.CollectResources(collector, d);
  d.loop = true;
  factory.CollectResources(collector, d);
  ASSERT_EQ(collector.added.size(), 2u);
  EXPECT_EQ(collector.added[0].first, std::type_index(typeid(VideoFileResource)));
  EXPECT_EQ(collector.added[1].first, std::type_index(typeid(VideoBytesResource)));
  EXPECT_EQ(collector.added[0].second, collector.added[1].second) << "the key is the path alone";
}

// The top of a node tree: each layer's transform is a root object of the world.
struct LayerRoot : TransformNodeInstance {
  LayerRoot() : TransformNodeInstance("scene", nullptr) {}
  Runtime::Transform* GetOrAdd(const std::string& layer) override {
    if (layer.empty()) return nullptr;
    if (auto* t = GetTransform(layer)) return t;
    return AddLayerTransform(layer, nullptr);
  }
};

class MediaNodeScene : public ::testing::Test {
 protected:
  MediaNodeScene() {
    root_ = std::make_shared<LayerRoot>();
    group_ = MakeNode<TransformNodeInstance>(root_.get(), "object", root_.get());
  }
  ~MediaNodeScene() override {
    root_->Destroy();
    Step(5);  // deferred video releases
    NativeVideoPlayer::SetImplementationFactory(nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.Step(1.0 / 30);
  }
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // The scene as an orthographic camera of size 2 over a red background draws it into a 64 x 64
  // target, rows from the bottom; written to SCENARA_SCREENSHOT_DIR/<shot>.png when that is set.
  std::vector<Runtime::Color32> DrawFrame(Runtime::GraphicsDevice* device, const std::string& shot) {
    auto cameraObject = world_.CreateObject("Camera");
    cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
    auto camera = cameraObject->AddComponent<Runtime::Camera>();
    camera->SetOrthographicSize(2);
    camera->SetBackgroundColor({1, 0, 0, 1});
    auto target = Runtime::RenderTexture::GetTemporary(64, 64);
    camera->SetTargetTexture(target);
    Runtime::SceneRenderer::RenderCameras(world_);
    Runtime::Graphics::ClearQueue(world_);
    auto pixels = device->ReadPixels(target.get());
    if (const char* out = std::getenv("SCENARA_SCREENSHOT_DIR")) {
      device->SaveScreenshot((fs::path(out) / (shot + ".png")).string(), target.get());
    }
    Runtime::RenderTexture::ReleaseTemporary(target);
    return pixels;
  }

  Runtime::World world_;
  Assets assets_;
  std::shared_ptr<TransformNodeInstance> root_, group_;
  Context context_;
};

TEST_F(MediaNodeScene, VideoWithAlphaBesideTheColourDrawsItsSquare) {
  SCENARA_REQUIRE_GL();
  VideoNode factory;
  VideoNode::Description d;
  d.id = "clip";
  d.path = "video/alpha_right.mp4";
  d.layer = "front";
  d.x = -2, d.y = -2, d.w = 4, d.h = 4;  // the colour half is 32 x 32: a square
  d.r = 1, d.g = 1, d.b = 1, d.a = 1;
  d.separateAlpha = VideoNode::SeparateAlpha::AlphaOnRight;
  // Missing resource: no node.
  EXPECT_EQ(factory.Create(context_, d, group_.get()), nullptr);
  auto source = std::make_shared<VideoSource>();
  source->path = (kFixtures / "video/alpha_right.mp4").string();
  context_.Put<VideoFileResource>({"video/alpha_right.mp4"}).Value = source;

  auto node = std::dynamic_pointer_cast<VideoNodeInstance>(factory.Create(context_, d, group_.get()));
  ASSERT_TRUE(node);
  ASSERT_EQ(group_->Children().back(), node);
  auto& material = *node->Material();
  EXPECT_TRUE(material.IsKeywordEnabled("SEPARATE_ALPHA"));
  EXPECT_EQ(material.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(material.GetInt("_DstBlend"), 10);
  EXPECT_EQ(material.GetVector("_AlphaOffset").x, 0.5f);
  Runtime::Bounds bounds;
  EXPECT_FALSE(node->GetBounds(bounds)) << "no quad before the video is ready";
  node->SetDepth(3);
  ASSERT_TRUE(RunUntil([&] { return node->SceneObject()->GetComponent<Runtime::MeshRenderer>() != nullptr; }));
  EXPECT_EQ(node->SceneObject()->GetTransform().LocalPosition().z, 0.0f) << "placed at z 0 when ready";
  ASSERT_TRUE(node->GetBounds(bounds));
  EXPECT_NEAR(bounds.Min().x, -2, 1e-4f);
  EXPECT_NEAR(bounds.Max().y, 2, 1e-4f);
  EXPECT_TRUE(node->HitTest({1, 1}));
  EXPECT_FALSE(node->HitTest({3, 1}));

  // A frame: the blue square where the alpha picture is white, the background around it.
  const auto pixels = DrawFrame(device, "video_node_alpha");
  ASSERT_EQ(pixels.size(), 64u * 64u);
  const auto centre = pixels[32 * 64 + 32], corner = pixels[4 * 64 + 4];
  EXPECT_GT(centre.b, 180);
  EXPECT_LT(centre.r, 60);
  EXPECT_GT(corner.r, 200) << "transparent outside the square";
  EXPECT_LT(corner.b, 60);

  // Hidden: paused and not drawn; destroyed: the object goes and the player closes.
  node->SetVisible(false);
  EXPECT_FALSE(node->SceneObject()->ActiveInHierarchy());
  EXPECT_FALSE(node->Player()->IsStarted());
  node->SetVisible(true);
  EXPECT_TRUE(node->Player()->IsStarted());
  node->Destroy();
  EXPECT_EQ(node->SceneObject(), nullptr);
  EXPECT_FALSE(node->Player()->IsLoaded());
  node->Destroy();  // twice is harmless
}

// Each alpha layout takes the colour from the colour picture and the alpha from the matching point
// of the alpha picture: both fixtures hold a blue colour picture and, beside it or below it, a
// white 16 x 16 square on black as its alpha. Drawn on red: blue where the square is, red around.
struct AlphaLayoutCase {
  const char* name;
  const char* file;
  VideoNode::SeparateAlpha layout;
  friend void PrintTo(const AlphaLayoutCase& c, std::ostream* os) { *os << c.name; }
};

class VideoAlphaLayout : public MediaNodeScene, public ::testing::WithParamInterface<AlphaLayoutCase> {};

TEST_P(VideoAlphaLayout, ColourFromTheColourPictureAlphaFromTheAlphaPicture) {
  SCENARA_REQUIRE_GL();
  const AlphaLayoutCase& c = GetParam();
  VideoNode::Description d;
  d.id = "clip";
  d.path = c.file;
  d.layer = "front";
  d.x = -2, d.y = -2, d.w = 4, d.h = 4;  // the colour picture is 32 x 32: a square
  d.separateAlpha = c.layout;
  auto source = std::make_shared<VideoSource>();
  source->path = (kFixtures / c.file).string();
  context_.Put<VideoFileResource>({c.file}).Value = source;
  auto node = std::dynamic_pointer_cast<VideoNodeInstance>(VideoNode().Create(context_, d, group_.get()));
  ASSERT_TRUE(node);
  ASSERT_TRUE(RunUntil([&] { return node->SceneObject()->GetComponent<Runtime::MeshRenderer>() != nullptr; }));

  const auto pixels = DrawFrame(device, std::string("video_alpha_") + c.name);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  // Rows from the bottom: the centre, a point inside the square near each edge, and the corners.
  for (auto [x, y] : {std::pair{32, 32}, std::pair{20, 32}, std::pair{44, 32}, std::pair{32, 20}, std::pair{32, 44}}) {
    const auto p = pixels[static_cast<size_t>(y) * 64 + x];
    EXPECT_GT(p.b, 180) << c.name << " inside the square at " << x << "," << y;
    EXPECT_LT(p.r, 60) << c.name << " inside the square at " << x << "," << y;
    EXPECT_LT(p.g, 60) << c.name << " colour, not the white alpha picture, at " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{4, 4}, std::pair{59, 4}, std::pair{4, 59}, std::pair{59, 59}}) {
    const auto p = pixels[static_cast<size_t>(y) * 64 + x];
    EXPECT_GT(p.r, 200) << c.name << " transparent outside the square at " << x << "," << y;
    EXPECT_LT(p.b, 60) << c.name << " transparent outside the square at " << x << "," << y;
  }
  node->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoAlphaLayout,
                         ::testing::Values(AlphaLayoutCase{"AlphaOnRight", "video/alpha_right.mp4",
                                                           VideoNode::SeparateAlpha::AlphaOnRight},
                                           AlphaLayoutCase{"AlphaOnBottom", "video/alpha_bottom.mp4",
                                                           VideoNode::SeparateAlpha::AlphaOnBottom}),
                         Scenara::Testing::CaseName());

TEST_F(MediaNodeScene, ARefusedVideoBuildsNothing) {
  auto source = std::make_shared<VideoSource>();
  source->path = (kFixtures / "video/missing.mp4").string();
  context_.Put<VideoFileResource>({"video/missing.mp4"}).Value = source;
  VideoNode::Description d;
  d.id = "gone";
  d.path = "video/missing.mp4";
  d.layer = "front";
  EXPECT_EQ(VideoNode().Create(context_, d, group_.get()), nullptr);
  EXPECT_TRUE(group_->Children().empty());
}

// A folder with a bundle, its atlas and the atlas image, read through the resource provider.
class ParticlesNodeTest : public MediaNodeScene {
 protected:
  ParticlesNodeTest() {
    dir_ = fs::temp_directory_path() / ("scenara-particles-node-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "fx" / "img");
    const fs::path particles = kFixtures / "particles";
    fs::copy_file(particles / "fountain.json", dir_ / "fx" / "fountain.json");
    fs::copy_file(particles / "fountain_atlas.json", dir_ / "fx" / "fountain_atlas.json");
    fs::copy_file(particles / "fountain.png", dir_ / "fx" / "fountain.png");
    fs::copy_file(particles / "fountain.png", dir_ / "fx" / "img" / "other.png");
    std::string atlas = Scenara::Testing::ReadText(particles / "fountain_atlas.json");
    const auto at = atlas.find("fountain.png");
    EXPECT_NE(at, std::string::npos);
    std::ofstream(dir_ / "fx" / "slashed_atlas.json") << atlas.replace(at, 12, "fx/img/other.png");
    std::ofstream(dir_ / "fx" / "broken.json") << R"({"emitters": [{"id": 1,)";
    std::ofstream(dir_ / "fx" / "deep.json") << std::string(300, '[') + std::string(300, ']');
    ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>(dir_.string());
  }
  ~ParticlesNodeTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Loads the bundle resource for the two paths; the completion count and the value.
  std::shared_ptr<Particles::ParticleBundle> Load(const std::string& path, const std::string& atlas, int* completions) {
    auto& r = context_.Put<ParticleBundleResource>({path, atlas});
    r.Load({path, atlas}, [completions] { ++*completions; });
    RunUntil([&] { return *completions > 0; }, 5);
    return r.Value;
  }
  fs::path dir_;
};

TEST_F(ParticlesNodeTest, BundleResourceFindsTheImageBesideTheAtlasOrByItsPath) {
  struct Case {
    const char* bundle;
    const char* atlas;
    bool loads;
    const char* warning;  // a warning that names the broken file (none: not checked)
  } cases[] = {
      {"fx/fountain.json", "fx/fountain_atlas.json", true, nullptr},  // "fountain.png" beside the atlas
      {"fx/fountain.json", "fx/slashed_atlas.json", true, nullptr},   // "fx/img/other.png" as it stands
      {"fx/fountain.json", "", false, nullptr},                       // no atlas: done at once, no value
      {"fx/missing.json", "fx/fountain_atlas.json", false, nullptr},
      {"fx/fountain.json", "fx/fountain.json", false, "\"fx/fountain.json\": sprite atlas names no image"},
      {"fx/broken.json", "fx/fountain_atlas.json", false, "\"fx/broken.json\": particle bundle is not valid JSON"},
      {"fx/fountain.json", "fx/broken.json", false, "\"fx/broken.json\": sprite atlas is not valid JSON"},
      {"fx/deep.json", "fx/fountain_atlas.json", false, "\"fx/deep.json\": particle bundle nests deeper"},
  };
  for (const auto& c : cases) {
    Runtime::CapturingLogSink log;
    int completions = 0;
    auto bundle = Load(c.bundle, c.atlas, &completions);
    EXPECT_EQ(completions, 1) << c.bundle << " + " << c.atlas;
    EXPECT_EQ(bundle != nullptr, c.loads) << c.bundle << " + " << c.atlas;
    if (c.warning) {
      EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, c.warning)) << c.warning;
    }
    if (c.loads) {
      EXPECT_EQ(log.Count(Runtime::LogLevel::Warning), 0u) << c.bundle << " + " << c.atlas;
    }
  }
}

TEST_F(ParticlesNodeTest, SpawnsPlacesHidesTintsAndDestroysTheEffect) {
  int completions = 0;
  ASSERT_TRUE(Load("fx/fountain.json", "fx/fountain_atlas.json", &completions));
  ParticlesNode factory;
  ParticlesNode::Description d;
  d.id = "spray";
  d.path = "fx/fountain.json";
  d.atlasPath = "fx/fountain_atlas.json";
  d.layer = "front";
  d.emitter = "nothing of that name";
  EXPECT_EQ(factory.Create(context_, d, group_.get()), nullptr);
  d.emitter = "fountain";
  d.x = 3, d.y = 4, d.scale = 2, d.rotation = 3.14159f;
  auto node = std::dynamic_pointer_cast<ParticlesNodeInstance>(factory.Create(context_, d, group_.get()));
  ASSERT_TRUE(node);
  auto* effect = node->Effect();
  auto* object = effect->SceneObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Name(), "spray");
  EXPECT_EQ(&object->GetTransform().Parent()->GetObject(), group_->GetLayerObject("front"));
  const auto& t = object->GetTransform();
  EXPECT_EQ(t.LocalPosition().x, 3);
  EXPECT_EQ(t.LocalPosition().y, 4);
  EXPECT_EQ(t.LocalScale().x, 2);
  EXPECT_EQ(t.LocalScale().y, 2);
  EXPECT_EQ(t.LocalScale().z, 1);
  EXPECT_NEAR(t.LocalRotationZ(), 180.0f, 1e-2f);  // half a turn
  node->SetDepth(-0.5f);
  EXPECT_EQ(t.LocalPosition().z, -0.5f);

  for (int i = 0; i < 10; ++i) node->Update(1.0f / 30);
  const size_t live = effect->Particles().Size();
  ASSERT_GT(live, 0u);
  node->SetVisible(false);  // hidden: the effect stands still
  const float age = effect->Particles().age[0];
  for (int i = 0; i < 10; ++i) node->Update(1.0f / 30);
  EXPECT_EQ(effect->Particles().age[0], age);
  node->SetVisible(true);
  node->Update(1.0f / 30);
  EXPECT_GT(effect->Particles().age[0], age) << "resumes from where it stopped";

  node->ApplyLayerColor("back", {1, 0, 0, 1}, 1);  // another layer: untouched
  EXPECT_EQ(effect->Renderer()->GetMaterial()->GetMainColor().g, 1);
  node->ApplyLayerColor("front", {1, 0, 0, 1}, 0.5f);
  EXPECT_EQ(effect->Renderer()->GetMaterial()->GetMainColor().g, 0);

  // Two descriptions of the same files share the bundle and run separate effects.
  ParticlesNode::Description other = d;
  other.id = "second";
  auto second = std::dynamic_pointer_cast<ParticlesNodeInstance>(factory.Create(context_, other, group_.get()));
  ASSERT_TRUE(second);
  EXPECT_NE(second->Effect(), effect);
  node->Destroy();
  EXPECT_EQ(effect->SceneObject(), nullptr);
  node->Update(1.0f / 30);  // only simulates now
  node->Destroy();
}

// Both kinds in a scene read from a scene data file, built as a state's objects and drawn: the
// video's blue square (its alpha picture beside the colour) over the back layer, and the fountain's
// particles in the front layer. SCENARA_SCREENSHOT_DIR=DIR keeps the frame.
TEST(MediaNodesInASceneTest, VideoAndFountainDrawInTheirLayers) {
  constexpr int W = 320, H = 240;
  SCENARA_REQUIRE_GL();
  RegisterNodeKinds();
  const fs::path dir = kFixtures / "video" / "scene";
  // The looping video plays from a cache file of its bytes: in a folder of the test's own.
  const fs::path scratch = fs::temp_directory_path() / ("scenara-media-scene-" + std::to_string(::getpid()));
  Runtime::ScopedPaths paths(Runtime::PathOptions{scratch / "data", scratch / "cache"});
  const std::string json = Scenara::Testing::ReadText(dir / "scene.json");
  std::string error;
  auto data = ReadSceneDataFile(json, error);
  ASSERT_TRUE(data) << error;
  {
    Runtime::World world;
    Assets assets;
    ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>(dir.string());
    Scenara::Testing::ReportScreen(world, W, H);
    auto module = Scene2D::CreateInWorld();
    ApplySceneData(*data);
    ResourceSet resources;
    TimelineAnimator timeline;
    ASSERT_TRUE(Scenara::Testing::ShowObjects(*module, resources, timeline, {{"video", "clip"}, {"fx", "spray"}}));
    auto* video = dynamic_cast<VideoNodeInstance*>(module->FindObject("video")->node->FindNode("clip"));
    ASSERT_NE(video, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frames = 0;
    while ((!video->SceneObject()->GetComponent<Runtime::MeshRenderer>() || frames < 30) &&
           std::chrono::steady_clock::now() < end) {
      world.Step(1.0 / 30);
      for (auto* id : {"video", "fx"}) module->FindObject(id)->Update(1.0f / 30);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    device->SetScreenSize(W, H);
    device->BeginFrame();
    device->SetRenderTarget(nullptr);
    device->Clear(Runtime::Color::Black());
    Runtime::SceneRenderer::RenderCameras(world);
    Runtime::Graphics::ClearQueue(world);
    if (const char* out = std::getenv("SCENARA_SCREENSHOT_DIR"))
      device->SaveScreenshot((fs::path(out) / "media_scene.png").string());
    auto pixels = device->ReadPixels(nullptr);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(W * H));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * W + x)]; };
    // The video's rectangle is (100, 60)..(220, 180); its opaque square the middle half of it,
    // (130, 90)..(190, 150) (the fountain rises in front of its lower part).
    EXPECT_GT(at(145, 145).b, 180);
    EXPECT_LT(at(145, 145).r, 80);
    EXPECT_LT(at(110, 170).b, 40) << "transparent around the square";
    long lit = 0;  // fountain particles in the front layer, below and around the emitter
    for (int y = 0; y < 60; ++y)
      for (int x = 60; x < 260; ++x) lit += at(x, y).b > 60 || at(x, y).r > 60 ? 1 : 0;
    EXPECT_GT(lit, 30);
    module->FindObject("video")->Destroy();
    module->FindObject("fx")->Destroy();
    for (int i = 0; i < 5; ++i) world.Step(1.0 / 30);
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace
}  // namespace Scenara::Player
