// A frame of the story scene: 5 layers (parallax 0.2 to 1.2) with image nodes on each, the
// camera moving every frame. Measured: the main-thread CPU of one frame (the module's frame step,
// the camera move through every layer transform, and the main camera's walk, sort and batch into a
// recording device), and the whole headless GPU frame until the GPU is done, next to a plain
// clear-and-blit of the same pixel count. The argument is the number of image objects per layer.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/assets/TextureResource.h"
#include "player/engine/TimelineAnimator.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/Camera.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/RecordingDevice.h"
#include "runtime/gfx/Texture.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/ImageNode.h"

namespace {

using namespace Scenara::Player;
using namespace Scenara::Runtime;
namespace Cmd = Commands::Scene2D;

constexpr int kScreenW = 540, kScreenH = 960, kLayers = 5;

GraphicsDevice* Device(std::string* whyNot) {
  static std::string reason;
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::CreateHeadless(kScreenW, kScreenH, &reason);
  if (whyNot) *whyNot = reason;
  return device.get();
}

// The loaded textures of the scene, by path.
class Textures : public INodeBuildContext {
 public:
  void Add(const std::string& path, std::shared_ptr<Texture> texture) {
    auto r = std::make_unique<TextureResource>();
    r->Value = std::move(texture);
    entries_[ResourceKeyOf({path})] = std::move(r);
  }
  Resource* FindResource(const std::string& key) override {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, std::unique_ptr<Resource>> entries_;
};

struct StoryScene {
  World world;
  std::shared_ptr<Scene2D> module;
  TimelineAnimator timeline;
  Textures context;
  std::shared_ptr<Texture> screenImage;
  int frame = 0;

  explicit StoryScene(int perLayer) {
    RegisterNodeKinds();
    InputSnapshot snap;
    snap.screenWidth = kScreenW;
    snap.screenHeight = kScreenH;
    world.SetInput(snap);
    module = Scene2D::CreateInWorld();
    Scene2D::SetScreenSize(1080, 1920);
    std::vector<std::shared_ptr<LayerDescription>> layers;
    for (int i = 0; i < kLayers; ++i) {
      auto l = std::make_shared<LayerDescription>();
      l->name = "layer" + std::to_string(i);
      l->influence = 0.2f + 0.25f * static_cast<float>(i);
      layers.push_back(l);
    }
    Scene2D::SetLayerDescriptions(layers);
    auto texture = Texture::Create(64, 64, TextureFormat::RGBA32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        texture->SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 128, 200});
    texture->Apply();
    context.Add("bench/image.png", texture);
    std::vector<std::shared_ptr<NodeDescription>> descriptions;
    CommandList state;
    for (int l = 0; l < kLayers; ++l)
      for (int i = 0; i < perLayer; ++i) {
        auto d = std::make_shared<Scene2DNodes::ImageNode::Description>();
        d->id = "img" + std::to_string(l) + "_" + std::to_string(i);
        d->path = "bench/image.png";
        d->layer = "layer" + std::to_string(l);
        d->x = static_cast<float>((i * 131 + l * 57) % 1080);
        d->y = static_cast<float>((i * 263 + l * 91) % 1920);
        d->w = 200;
        d->h = 200;
        descriptions.push_back(d);
        auto add = std::make_shared<Cmd::AddObject>();
        add->objectID = "o" + *d->id;
        add->descriptionID = d->id;
        state.push_back(add);
      }
    Scene2D::SetNodeDescriptions(descriptions);
    module->OnTimelineStart(timeline, state, context);
    for (auto& o : *module->objects) {
      o->description = module->FindDescription(o->id.substr(1));
      Scene2D::BuildNode(context, o->description.get(), o->node.get(), o->variables);
      Scene2D::UpdateZORder(o->node.get(), module->_objectZSpacing);
      o->SetVisible(true);
    }
    module->UpdateDrawOrder();
    screenImage = Texture::Create(kScreenW, kScreenH, TextureFormat::RGBA32);
    screenImage->Fill({90, 120, 200, 255});
    screenImage->Apply();
  }
  // One frame of play: a camera move step and the module's frame step.
  void Step() {
    ++frame;
    const float t = static_cast<float>(frame % 120) / 120.0f;
    module->LerpCamera({0, 0}, 1, {200, 100}, 1.5f, t);
    module->UpdateModule(timeline, 1.0f / 30.0f);
  }
  // One scene (and world) at a time.
  // (The holder is never destroyed: at exit the engine's and the runtime's own statics may
  // already be gone.)
  static StoryScene& Get(int perLayer) {
    struct Holder {
      std::unique_ptr<StoryScene> scene;
      int made = -1;
    };
    static Holder& holder = *new Holder;
    if (!holder.scene || holder.made != perLayer) {
      holder.scene.reset();
      holder.scene = std::make_unique<StoryScene>(perLayer);
      holder.made = perLayer;
    }
    return *holder.scene;
  }
};

void BM_SceneFrameCpu(benchmark::State& state) {
  std::string why;
  Device(&why);  // the camera's screen comes from the device when there is one
  auto& s = StoryScene::Get(static_cast<int>(state.range(0)));
  RecordingDevice recorder(kScreenW, kScreenH);
  size_t calls = 0;
  for (auto _ : state) {
    s.Step();
    recorder.Reset();
    calls = s.module->_mainCamera->Render(recorder);
  }
  state.counters["objects"] = static_cast<double>(s.module->objects->Size());
  state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_SceneFrameCpu)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SceneFrameGpu(benchmark::State& state) {
  std::string why;
  auto* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  auto& s = StoryScene::Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.Step();
    device->SetRenderTarget(nullptr);
    device->Clear(Color::Black());
    s.module->_mainCamera->Render();
    device->Finish();
  }
}
BENCHMARK(BM_SceneFrameGpu)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor of the GPU frame: clear the same screen and blit one texture over it.
void BM_SceneFrameBlitAnchor(benchmark::State& state) {
  std::string why;
  auto* device = Device(&why);
  if (!device) {
    state.SkipWithError(("no headless device: " + why).c_str());
    return;
  }
  auto& s = StoryScene::Get(40);
  for (auto _ : state) {
    device->SetRenderTarget(nullptr);
    device->Clear(Color::Black());
    device->Blit(s.screenImage, nullptr);
    device->Finish();
  }
}
BENCHMARK(BM_SceneFrameBlitAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
