// The Spine node, its data resource, the Spine skin node and the animation node, on the
// hand-made skeleton of tests/fixtures/spine served from a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "content/DirectoryResourceProvider.h"
#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "content/ResourceKey.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/serialization/RecordType.h"
#include "scene2d/Node.h"
#include "scene2d/NodeKinds.h"
#include "scene2d/nodes/AnimationNode.h"
#include "scene2d/nodes/TransformNodeInstance.h"
#include "scene2d/nodes/spine/SpineNode.h"
#include "scene2d/nodes/spine/SpineSkinNode.h"
#include "support/FixtureFiles.h"

namespace Scenara::Player {
namespace {

namespace fs = std::filesystem;
using Scene2DNodes::AnimationNode;
using Scene2DNodes::SpineNode;
using Scene2DNodes::SpineSkinNode;

// The unnamed stream is closed at the end of its statement, so the text is on disk before the
// caller loads it. Missing parent folders are created and an existing file is overwritten.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A content folder: spine/hero.json, spine/hero.atlas and its page spine/hero.png, served by a
// directory provider for the test's lifetime.
class ContentFolder {
 public:
  // The process id keeps test processes that run at the same time out of each other's files.
  // Within one process the path is the same for each instance, so only one may be alive at a time:
  // a second would delete the first one's files.
  ContentFolder() : root_(fs::temp_directory_path() / ("scenara_spine_nodes_" + std::to_string(::getpid()))) {
    const fs::path fixtures = fs::path(SCENARA_FIXTURES_DIR) / "spine";
    // Clears what an earlier run with the same process id may have left. Without it copy_file
    // would throw on a target that already exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "spine");
    fs::copy_file(fixtures / "hero.json", root_ / "spine/hero.json");
    fs::copy_file(fixtures / "hero.atlas", root_ / "spine/hero.atlas");
    fs::copy_file(fixtures / "hero.png", root_ / "spine/hero.png");
    // Set last, when the files are in place. Each test declares its World ahead of its
    // ContentFolder, so a world exists when the provider is set.
    ResourceProvider::provider = std::make_shared<DirectoryResourceProvider>(root_.string());  // the world's
  }
  // Removes only the files and leaves the provider set, so loads have to finish while this object
  // is alive.
  ~ContentFolder() { fs::remove_all(root_); }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// Loads one data resource and counts its completions.
struct Loaded {
  std::unique_ptr<SpineDataResource> resource = std::make_unique<SpineDataResource>();
  int completions = 0;
  explicit Loaded(std::vector<std::string> paths) {
    // The callback captures this, so the object must stay where it was built while a load can
    // still complete. The members are initialised before this body runs, so a completion that
    // arrives inside Load is counted from 0.
    resource->Load(paths, [this] { ++completions; });
  }
};

// A build context holding loaded skeleton data under their keys.
class Context : public INodeBuildContext {
 public:
  // The map keeps ownership and the caller gets a borrowed pointer. An unknown key gives null,
  // which is how a node build with absent data is tested.
  Resource* FindResource(const std::string& key) override {
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : it->second.get();
  }
  // Completion is neither awaited nor checked: a resource whose load failed is stored too, with an
  // empty Value. Loading the same paths again destroys the earlier resource, and pointers handed
  // out by FindResource go with it.
  void Load(const std::vector<std::string>& paths) {
    auto r = std::make_unique<SpineDataResource>();
    r->Load(paths, [] {});
    // The key comes from the whole path list, so a node finds this resource only if its
    // description leads to the same key. Changing just the skeleton path is enough to miss it.
    resources[ResourceKeyOf(paths)] = std::move(r);
  }
  std::map<std::string, std::unique_ptr<SpineDataResource>> resources;
};

// Stands in for the real collector and only writes down the calls. The factory argument is
// ignored, so nothing is created or loaded.
class RecordingCollector : public IResourceCollector {
 public:
  void AddResource(std::type_index kind, const std::string& key, const std::vector<std::string>& paths,
                   const ResourceFactory&) override {
    added.push_back({kind, key, paths});
  }
  // Keeps one capacity per kind, and a later call for the same kind replaces the earlier value.
  void SetRecentCapacity(std::type_index kind, int capacity) override { capacities[kind] = capacity; }
  struct Added {
    std::type_index kind;
    std::string key;
    std::vector<std::string> paths;
  };
  std::vector<Added> added;
  std::map<std::type_index, int> capacities;
};

// Each call returns a new description, so a test may alter its fields without touching another.
// The two paths must match those the fixture loads into its context, or Build finds no data. An
// empty skin or animation asks for none.
std::shared_ptr<SpineNode::Description> HeroDescription(std::string id = "hero", std::string skin = "",
                                                        std::string animation = "") {
  auto d = std::make_shared<SpineNode::Description>();
  d->id = std::move(id);
  d->path = "spine/hero.json";
  d->atlasPath = "spine/hero.atlas";
  d->layer = "chars";
  d->skin = std::move(skin);
  d->animation = std::move(animation);
  return d;
}

// A world, a scene object root ("obj" under the module's top node) and a context with the hero.
class SpineNodes : public ::testing::Test {
 protected:
  SpineNodes() {
    // Uses the provider that the folder member installed; members are built before this body runs,
    // so it is already there.
    context.Load({"spine/hero.json", "spine/hero.atlas"});
    top = TransformNodeInstance::Make("top", nullptr);
    object = TransformNodeInstance::Make("obj", top.get());
  }
  // Takes the node tree down while the world, the factory and the loaded skeleton data still
  // exist, since members are destroyed only after this body.
  ~SpineNodes() override {
    top->Destroy();
  }
  // Gives null both when the factory builds nothing and when it returns another instance type.
  // Without a parent the node goes under "obj".
  std::shared_ptr<SpineNodeInstance> Build(const SpineNode::Description& d, TransformNodeInstance* parent = nullptr) {
    return std::dynamic_pointer_cast<SpineNodeInstance>(factory.Create(context, d, parent ? parent : object.get()));
  }

  // Declared first so that it covers the building of the members below and is the last to be
  // destroyed.
  Runtime::ScopedConsoleLog quiet{false};
  // The member order matters. The world comes before the folder, and on the way out the context
  // releases its resources before the folder deletes the files and the world ends.
  Runtime::World world;
  ContentFolder folder;
  Context context;
  SpineNode factory;
  std::shared_ptr<TransformNodeInstance> top, object;
};

// ---------------------------------------------------------------------------------------------
// The data resource

TEST(SpineDataResourceTest, PagePathsAreTheLinesEndingInPngNextToTheAtlas) {
  // Only the first line counts. Its carriage return is dropped, while "y.png  " ends in spaces,
  // "z.PNG" has the wrong case and "w.png.txt" has another ending. The folder of the atlas,
  // "chars/a/", is put in front of the name.
  EXPECT_EQ(SpineDataResource::PagePaths("x.png\r\n  y.png  \nz.PNG\nw.png.txt\nsize: 2,2\n", "chars/a/b.atlas"),
            (std::vector<std::string>{"chars/a/x.png"}));
  // An atlas path without a folder adds no prefix, the empty first line is skipped and the pages
  // keep their order in the text.
  EXPECT_EQ(SpineDataResource::PagePaths("\nx.png\ny.png\n", "b.atlas"), (std::vector<std::string>{"x.png", "y.png"}));
  EXPECT_TRUE(SpineDataResource::PagePaths("", "b.atlas").empty());
}

TEST(SpineDataResourceTest, LoadsSkeletonAtlasAndPagesAndUnloadsThem) {
  Runtime::World world;
  ContentFolder folder;
  Loaded hero({"spine/hero.json", "spine/hero.atlas"});
  // Checked right after construction with no waiting, so the load from the folder has to complete
  // inside the Load call.
  EXPECT_EQ(hero.completions, 1);
  ASSERT_TRUE(hero.resource->Value);
  const auto& data = *hero.resource->Value;
  ASSERT_EQ(data.atlases.size(), 1u);
  const auto& page = data.atlases[0]->Pages()[0];
  ASSERT_TRUE(page.texture);
  EXPECT_EQ(page.texture->Name(), "hero");
  EXPECT_EQ(page.texture->Width(), 64);  // the served picture, not a placeholder
  ASSERT_TRUE(page.material);
  ASSERT_TRUE(page.material->GetShader());
  EXPECT_EQ(page.material->GetShader()->Name(), "Spine/Skeleton");
  EXPECT_EQ(page.material->MainTexture(), page.texture);
  // This copy is what makes the check after Unload possible: data and page refer into Value and
  // must not be used once it is gone. The texture is destroyed by Unload even though a handle to
  // it is still held.
  auto texture = page.texture;
  hero.resource->Unload();
  EXPECT_FALSE(hero.resource->Value);
  EXPECT_TRUE(texture->IsDestroyed());
}

TEST(SpineDataResourceTest, EveryFailureCompletesOnceWithoutValue) {
  Runtime::World world;
  ContentFolder folder;
  Runtime::ScopedConsoleLog quiet(false);
  Runtime::CapturingLogSink log;
  std::string old = Scenara::Testing::ReadText(folder.Root() / "spine/hero.json");
  std::string version = old;
  // Both versions are six characters long, so only the number changes. If the fixture moves to
  // another version, find returns npos and replace throws, so this text must follow hero.json.
  version.replace(version.find("4.1.24"), 6, "3.8.99");
  WriteText(folder.Root() / "spine/old.json", version);
  WriteText(folder.Root() / "spine/empty.json", "");
  // The region's bounds line has two numbers where the atlas format has four, which makes the
  // atlas unreadable although its page exists.
  WriteText(folder.Root() / "spine/broken.atlas", "hero.png\nbody\nbounds: 1, 2\n");
  // The skeleton path is in turn empty, missing and an empty file; then the atlas path is empty,
  // left out, missing and unreadable. The last case pairs a good atlas with a skeleton of the
  // wrong version.
  struct Case {
    std::vector<std::string> paths;
  } cases[] = {
      {{"", "spine/hero.atlas"}},
      {{"spine/missing.json", "spine/hero.atlas"}},
      {{"spine/empty.json", "spine/hero.atlas"}},
      {{"spine/hero.json", ""}},
      {{"spine/hero.json"}},
      {{"spine/hero.json", "spine/missing.atlas"}},
      {{"spine/hero.json", "spine/broken.atlas"}},
      {{"spine/old.json", "spine/hero.atlas"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ResourceKeyOf(c.paths));
    // A new resource for each case, so the count starts at 0 and a second completion would show as
    // 2.
    Loaded r(c.paths);
    EXPECT_EQ(r.completions, 1);
    EXPECT_FALSE(r.resource->Value);
  }
  // Comes from the last case, the only one whose skeleton holds 3.8.99.
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "version 3.8.99 is not supported"));
}

TEST(SpineDataResourceTest, AMissingOrRefusedPageIsATwoByTwoPlaceholderAndTheSkeletonBuilds) {
  Runtime::World world;
  ContentFolder folder;
  Runtime::ScopedConsoleLog quiet(false);
  std::string atlas = Scenara::Testing::ReadText(folder.Root() / "spine/hero.atlas");
  // The first page is simply absent, the second climbs out of the content folder. Both end as a
  // texture named "gone", so the name is the last path part without its extension.
  for (const char* page : {"gone.png", "../../etc/gone.png"}) {
    SCOPED_TRACE(page);
    std::string text = atlas;
    text.replace(text.find("hero.png"), 8, page);
    WriteText(folder.Root() / "spine/other.atlas", text);
    Loaded r({"spine/hero.json", "spine/other.atlas"});
    EXPECT_EQ(r.completions, 1);
    ASSERT_TRUE(r.resource->Value);
    const auto& texture = r.resource->Value->atlases[0]->Pages()[0].texture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Name(), "gone");
    // The real page is 64 wide, so a width of 2 tells the placeholder from a served picture.
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->Format(), Runtime::TextureFormat::ARGB32);
    EXPECT_FALSE(texture->HasMipChain());
  }
  // No ".png" line: built at once with no textures.
  std::string text = atlas;
  // With no page path to load there is not even a placeholder: the page's texture stays null, yet
  // the load completes once and has a Value.
  text.replace(text.find("hero.png"), 8, "hero.webp");
  WriteText(folder.Root() / "spine/nopng.atlas", text);
  Loaded r({"spine/hero.json", "spine/nopng.atlas"});
  EXPECT_EQ(r.completions, 1);
  ASSERT_TRUE(r.resource->Value);
  EXPECT_FALSE(r.resource->Value->atlases[0]->Pages()[0].texture);
}

// ---------------------------------------------------------------------------------------------
// The Spine node

TEST_F(SpineNodes, CollectsItsDataWithACapacityOfThree) {
  RecordingCollector collector;
  factory.CollectResources(collector, *HeroDescription());
  // Skeleton and atlas are requested as one resource with two paths, skeleton first, the same
  // order in which the fixture loads them.
  ASSERT_EQ(collector.added.size(), 1u);
  EXPECT_EQ(collector.added[0].kind, std::type_index(typeid(SpineDataResource)));
  EXPECT_EQ(collector.added[0].paths, (std::vector<std::string>{"spine/hero.json", "spine/hero.atlas"}));
  EXPECT_EQ(collector.capacities[typeid(SpineDataResource)], 3);
  EXPECT_FALSE(factory.ExpandChildren(*HeroDescription(), {}));
}

TEST_F(SpineNodes, BuildsUnderTheLayerTransformWithSkinAndLoopingAnimation) {
  auto node = Build(*HeroDescription("hero", "red", "walk"));
  ASSERT_TRUE(node);
  ASSERT_EQ(object->Children().size(), 1u);
  EXPECT_EQ(object->Children()[0], node);
  Runtime::Object* skeleton = node->SkeletonObject();
  ASSERT_TRUE(skeleton);
  // The node is listed under "obj", but its skeleton object hangs under the transform of the layer
  // "chars" and takes over that object's layer number.
  EXPECT_EQ(skeleton->GetTransform().Parent(), object->GetTransform("chars"));
  EXPECT_EQ(skeleton->Layer(), object->GetLayerObject("chars")->Layer());
  EXPECT_EQ(node->GetLayers(), (LayerNameList{"chars"}));
  ASSERT_TRUE(node->CurrentEntry());
  EXPECT_EQ(node->CurrentEntry()->GetAnimation()->name, "walk");
  EXPECT_TRUE(node->CurrentEntry()->Loop());
  EXPECT_EQ(node->Component()->GetSkeleton()->GetSkin()->Name(), "red");
  // The fixture atlas has one page, and so one material.
  EXPECT_EQ(node->Materials().size(), 1u);
}

TEST_F(SpineNodes, BuildsNothingWithoutLayerOrData) {
  auto noLayer = HeroDescription();
  noLayer->layer.reset();
  EXPECT_FALSE(Build(*noLayer));
  auto noData = HeroDescription();
  // The context has no resource under the key of this path, so the build stops without data.
  noData->path = "spine/missing.json";
  EXPECT_FALSE(Build(*noData));
  // A parent that never had a child may have no list at all, so its existence is asked first.
  // Neither failed build may leave a child behind.
  EXPECT_FALSE(object->HasChildList() && !object->Children().empty());
}

TEST_F(SpineNodes, AnimateHoldsPosesLoopsAndClears) {
  auto node = Build(*HeroDescription());
  ASSERT_TRUE(node);
  Runtime::CapturingLogSink log;
  // A time of zero or more holds the animation at that time: the entry does not loop and its time
  // scale is 0, so it stands still at 0.5.
  node->Animate("wave", 0.5f);
  auto held = node->CurrentEntry();
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->Loop());
  EXPECT_EQ(held->TimeScale(), 0);
  EXPECT_FLOAT_EQ(held->TrackTime(), 0.5f);
  // The arm is already at 30 degrees without any Advance, so Animate applies the pose itself.
  EXPECT_NEAR(node->Component()->GetSkeleton()->FindBone("arm")->rotation, 30, 1e-3f);
  node->Animate("wave", 0.75f);  // same entry, only the time moves
  EXPECT_EQ(node->CurrentEntry(), held);
  EXPECT_FLOAT_EQ(held->TrackTime(), 0.75f);
  node->Animate("nope", 0.2f);  // unknown: nothing, silently
  EXPECT_EQ(node->CurrentEntry(), held);
  // A negative time means play in a loop instead of hold.
  node->Animate("wave", -1);  // looping entry replaces the held one
  ASSERT_TRUE(node->CurrentEntry());
  EXPECT_NE(node->CurrentEntry(), held);
  EXPECT_TRUE(node->CurrentEntry()->Loop());
  EXPECT_EQ(node->Component()->GetState()->GetCurrent(0), node->CurrentEntry());
  // An empty name clears the track, whatever the time.
  node->Animate("", 0.3f);
  EXPECT_FALSE(node->CurrentEntry());
  EXPECT_TRUE(node->Component()->GetState()->Tracks().empty());
  // Covers the whole sequence, the unknown name included: Animate does not log it, unlike SetSkin
  // with an unknown skin.
  EXPECT_EQ(log.Count(Runtime::LogLevel::Info), 0u);
}

TEST_F(SpineNodes, PlayTrackOnALoopingTrackOnlyChangesSpeedAndMix) {
  auto node = Build(*HeroDescription("hero", "red", "walk"));
  ASSERT_TRUE(node);
  auto main = node->CurrentEntry();
  // The 2 becomes the entry's time scale and 0.25 its mix duration; the last argument asks for
  // looping.
  node->PlayTrack("blink", 1, 0.3f, 2, 0.25f, true);
  auto* state = node->Component()->GetState();
  auto blink = state->GetCurrent(1);
  ASSERT_TRUE(blink);
  EXPECT_EQ(blink->TimeScale(), 2);
  EXPECT_EQ(blink->MixDuration(), 0.25f);
  // Moves the entry away from time 0. Otherwise a restart could not be told from an entry that
  // kept playing.
  node->Component()->Advance(0.1f);
  const float time = blink->TrackTime();
  node->PlayTrack("blink", 1, 1, 0.5f, 0.1f, true);
  EXPECT_EQ(state->GetCurrent(1), blink);  // not restarted
  EXPECT_FLOAT_EQ(blink->TrackTime(), time);
  EXPECT_EQ(blink->TimeScale(), 0.5f);
  EXPECT_EQ(blink->MixDuration(), 0.1f);
  node->PlayTrack("blink", 1, 1, 1, 0, false);  // not looping: set again
  EXPECT_NE(state->GetCurrent(1), blink);
  EXPECT_FALSE(state->GetCurrent(1)->Loop());
  EXPECT_EQ(node->CurrentEntry(), main);  // Animate's entry stays
  // An empty and an unknown name both leave the track as it is. PlayTrack does not clear on an
  // empty name, as Animate does.
  auto before = state->GetCurrent(1);
  node->PlayTrack("", 1, 1, 1, 0, true);
  node->PlayTrack("nope", 1, 1, 1, 0, true);
  EXPECT_EQ(state->GetCurrent(1), before);
  Runtime::CapturingLogSink log;
  // The call returns normally, and the refused track number appears only as an info message.
  node->PlayTrack("blink", 99, 1, 1, 0, true);
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Info, "Unable to set spine animation: Track index out of range: 99"));
}

TEST_F(SpineNodes, AnUnknownSkinIsLoggedAndChangesNothing) {
  auto node = Build(*HeroDescription("hero", "red"));
  ASSERT_TRUE(node);
  Runtime::CapturingLogSink log;
  node->SetSkin("green");
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Info, "Unable to set spine skin green Skin not found: green"));
  EXPECT_EQ(node->Component()->GetSkeleton()->GetSkin()->Name(), "red");
  node->SetSkin("blue");
  // The slot already shows the blue hat, so SetSkin also changes the attachments and not just the
  // skin reference.
  EXPECT_EQ(node->Component()->GetSkeleton()->FindSlot("hat")->attachment->path, "hat_blue");
}

TEST_F(SpineNodes, LayerColourSwitchesSaturationOnOnlyPastTheThreshold) {
  auto node = Build(*HeroDescription());
  ASSERT_TRUE(node);
  auto& m = *node->Materials()[0];
  // Starts with an alpha other than the 0.9 passed below, so a colour that overwrote it would be
  // noticed.
  m.SetMainColor({1, 1, 1, 0.4f});
  // The steps run in order on one material, and each starts from what the last one left. 1.0005 is
  // written as the value but lies too close to 1 to switch the keyword on; 0.5 does so. Going back
  // to 1 resets the value while the keyword stays. Red is 1 until the first step that names
  // "chars", then 0.5.
  struct Step {
    const char* layer;
    float saturation;
    bool keyword;
    float expectedSaturation;
    float red;
  } steps[] = {
      {"other", 0.2f, false, 1, 1},  // another layer: untouched
      {"chars", 1.0005f, false, 1.0005f, 0.5f},
      {"chars", 0.5f, true, 0.5f, 0.5f},
      {"chars", 1, true, 1, 0.5f},  // never switched off again
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.layer) + " " + std::to_string(s.saturation));
    node->ApplyLayerColor(s.layer, {0.5f, 0.25f, 1, 0.9f}, s.saturation);
    EXPECT_EQ(m.IsKeywordEnabled("SATURATION"), s.keyword);
    EXPECT_EQ(node->SaturationEnabled(), s.keyword);
    EXPECT_FLOAT_EQ(m.GetFloat("_Saturation"), s.expectedSaturation);
    EXPECT_FLOAT_EQ(m.GetMainColor().r, s.red);
    EXPECT_FLOAT_EQ(m.GetMainColor().a, 0.4f);  // the material keeps its alpha
  }
}

TEST_F(SpineNodes, BoundsHitDepthVisibilityAndDestroy) {
  auto node = Build(*HeroDescription());
  ASSERT_TRUE(node);
  // No frame runs in this test, so the mesh is built by hand before its bounds are read.
  node->Component()->RefreshMesh();
  Runtime::Bounds b;
  ASSERT_TRUE(node->GetBounds(b));
  EXPECT_NEAR(b.Min().x, -16, 1e-3f);
  EXPECT_NEAR(b.Max().x, 48, 1e-3f);
  // x = 0 lies between the bounds -16 and 48 and x = 100 lies outside, at the same height.
  EXPECT_TRUE(node->HitTest({0, 30}));
  EXPECT_FALSE(node->HitTest({100, 30}));
  node->SetDepth(2.5f);
  EXPECT_FLOAT_EQ(node->SkeletonObject()->GetTransform().LocalPosition().z, 2.5f);
  // A hidden node has no bounds and cannot be hit, though its skeleton object still exists;
  // showing it brings the bounds back.
  node->SetVisible(false);
  EXPECT_FALSE(node->GetBounds(b));
  EXPECT_FALSE(node->HitTest({0, 30}));
  node->SetVisible(true);
  EXPECT_TRUE(node->GetBounds(b));
  // Taken before Destroy because the node drops its own pointer. The object is only marked for
  // destruction at that point, so it can still be asked.
  Runtime::Object* skeleton = node->SkeletonObject();
  node->Destroy();
  EXPECT_TRUE(skeleton->IsDestroyPending());
  EXPECT_FALSE(node->SkeletonObject());
  EXPECT_FALSE(node->GetBounds(b));
  node->Destroy();  // twice is harmless
  // These have no expectation of their own: they pass if calls on a destroyed node return without
  // touching the skeleton that is gone.
  node->Animate("walk", -1);
  node->PlayTrack("walk", 0, 1, 1, 0, true);
  node->SetSkin("red");
}

// ---------------------------------------------------------------------------------------------
// The skin node

std::shared_ptr<SpineSkinNodeInstance> BuildSkin(TransformNodeInstance* parent, std::string spineId, std::string skin) {
  SpineSkinNode::Description d;
  // Must come before skin is moved into the description two lines down, or the id would lose its
  // ending.
  d.id = "skin_" + skin;
  d.spineID = std::move(spineId);
  d.skin = std::move(skin);
  SpineSkinNode factory;
  // A skin node has no data of its own to look up, so this context finds nothing and the build
  // still succeeds.
  class Empty : public INodeBuildContext {
   public:
    Resource* FindResource(const std::string&) override { return nullptr; }
  } context;
  return std::dynamic_pointer_cast<SpineSkinNodeInstance>(factory.Create(context, d, parent));
}

TEST_F(SpineNodes, SkinNodeDressesTheSpineNodeEachTimeItIsShown) {
  auto group = TransformNodeInstance::Make("parts", object.get());
  // Listed before the Spine node: nothing to dress yet.
  auto early = BuildSkin(group.get(), "hero", "blue");
  ASSERT_TRUE(early);
  auto node = Build(*HeroDescription("hero", "red"), group.get());
  ASSERT_TRUE(node);
  // Reads the skin afresh at each call, so the checks see the present state and not a copy taken
  // earlier.
  auto skin = [&] { return node->Component()->GetSkeleton()->GetSkin()->Name(); };
  EXPECT_EQ(skin(), "red");
  early->SetVisible(true);  // already visible: nothing
  EXPECT_EQ(skin(), "red");
  early->SetVisible(false);
  EXPECT_EQ(skin(), "red");  // hiding does nothing
  early->SetVisible(true);
  EXPECT_EQ(skin(), "blue");
  // Built after it (in another group of the same object): dresses at once.
  auto other = TransformNodeInstance::Make("other", object.get());
  // The skin was "blue" a moment ago, so "red" here proves that building alone dressed the node,
  // and that the id is found from a sibling group.
  auto late = BuildSkin(other.get(), "hero", "red");
  EXPECT_EQ(skin(), "red");
  // Not a Spine node, or an id never used: no effect.
  BuildSkin(other.get(), "parts", "blue");
  BuildSkin(other.get(), "never-used-id", "blue");
  EXPECT_EQ(skin(), "red");
  // A skin the skeleton lacks is logged by the Spine node.
  Runtime::CapturingLogSink log;
  // The failed change leaves "red" in place, because the skin node hands the name on to SetSkin.
  BuildSkin(other.get(), "hero", "green");
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Info, "Unable to set spine skin green"));
  EXPECT_EQ(skin(), "red");
}

// ---------------------------------------------------------------------------------------------
// The animation node

std::shared_ptr<AnimationNodeInstance> BuildAnimation(TransformNodeInstance* parent, std::string target,
                                                      std::string animation, int track, bool loop,
                                                      float speed = 1, float mix = 0) {
  AnimationNode::Description d;
  // Built while animation still holds its text; it is moved away below. The track number keeps the
  // ids of nodes with the same animation apart.
  d.id = "anim_" + animation + std::to_string(track);
  d.targetID = std::move(target);
  d.animation = std::move(animation);
  d.track = track;
  d.loop = loop;
  d.speed = speed;
  d.mix = mix;
  AnimationNode factory;
  class Empty : public INodeBuildContext {
   public:
    Resource* FindResource(const std::string&) override { return nullptr; }
  } context;
  return std::dynamic_pointer_cast<AnimationNodeInstance>(factory.Create(context, d, parent));
}

TEST_F(SpineNodes, AnimationNodeStartsItsTrackWhenShown) {
  AnimationNode::Description defaults;
  EXPECT_EQ(defaults.track, 0);
  EXPECT_EQ(defaults.weight, 1);
  EXPECT_EQ(defaults.speed, 1);
  EXPECT_EQ(defaults.mix, 0);
  EXPECT_TRUE(defaults.loop);

  // Listed before its target: starts only once hidden and shown again.
  auto blink = BuildAnimation(object.get(), "hero", "blink", 1, true, 2, 0.2f);
  // "walk" occupies track 0, so tracks 1 and up are free for the animation nodes, and the check
  // near the end can show that it was not disturbed.
  auto node = Build(*HeroDescription("hero", "red", "walk"));
  ASSERT_TRUE(node);
  auto* state = node->Component()->GetState();
  EXPECT_FALSE(state->GetCurrent(1));
  blink->SetVisible(true);  // still shown: nothing
  EXPECT_FALSE(state->GetCurrent(1));
  blink->SetVisible(false);
  // It takes the change from hidden to shown to start the track; the earlier call on a node
  // already visible did nothing.
  blink->SetVisible(true);
  auto entry = state->GetCurrent(1);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->GetAnimation()->name, "blink");
  EXPECT_EQ(entry->TimeScale(), 2);
  EXPECT_EQ(entry->MixDuration(), 0.2f);
  // Shown again while looping on that track: the same entry keeps playing.
  blink->SetVisible(false);
  blink->SetVisible(true);
  EXPECT_EQ(state->GetCurrent(1), entry);

  // Not looping: set again from its start at every show, once per show.
  auto swap = BuildAnimation(object.get(), "hero", "swap", 2, false);
  auto first = state->GetCurrent(2);
  ASSERT_TRUE(first);
  // Already visible, so the entry must not be replaced.
  swap->SetVisible(true);
  EXPECT_EQ(state->GetCurrent(2), first);
  swap->SetVisible(false);
  swap->SetVisible(true);
  EXPECT_NE(state->GetCurrent(2), first);
  EXPECT_EQ(state->GetCurrent(0)->GetAnimation()->name, "walk");

  // A target that is not a Spine node, or unknown: nothing.
  BuildAnimation(object.get(), "obj", "wave", 3, true);
  BuildAnimation(object.get(), "nobody", "wave", 4, true);
  EXPECT_FALSE(state->GetCurrent(3));
  EXPECT_FALSE(state->GetCurrent(4));
}

TEST(SpineNodeKindsTest, TheThreeKindsAreRegistered) {
  // Has to run before the lookups, which are made by the type of the description.
  RegisterNodeKinds();
  EXPECT_TRUE(NodeFactoryRegistry::Find(typeid(SpineNode::Description)));
  EXPECT_TRUE(NodeFactoryRegistry::Find(typeid(SpineSkinNode::Description)));
  EXPECT_TRUE(NodeFactoryRegistry::Find(typeid(AnimationNode::Description)));
  // Pins the full type name exactly, with a plus sign between the outer type and its nested
  // Description.
  EXPECT_EQ(SpineNode::Description::StaticType().FullName(), "Scenara.Player.Scene2DNodes.SpineNode+Description");
}

}  // namespace
}  // namespace Scenara::Player
