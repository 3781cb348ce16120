/*
 * Builds DragonBones armatures as scene nodes, then animates them, swaps slot displays and skins,
 * and lets a pointer pull their bones. Create and ApplySkinData parse loaded data into a shared
 * factory under temporary names, take what they need and remove the names again. Slot display
 * changes are queued and take effect in Update, which also advances looping animations and then
 * runs the bone interaction. The display owns the armature that current_ and the interaction
 * states refer to, so Destroy drops them together.
 */
#include "scene2d/nodes/dragonbones/DragonbonesNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/INodeBuildContext.h"
#include "content/IResourceCollector.h"
#include "player/serialization/RecordType.h"
#include "runtime/core/Input.h"
#include "runtime/core/Object.h"
#include "runtime/gfx/Renderer.h"
#include "runtime/gfx/Shader.h"
#include "scene2d/Scene2D.h"
#include "scene2d/nodes/dragonbones/DragonbonesDataLoader.h"

namespace Scenara::Player {

namespace DB = Runtime::DragonBones;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Names under which parsed data sits in the factory during one operation; building a node and
// applying a skin use different ones, so their entries stay apart.
const char* const kTempName = "_tmpID";
const char* const kTempSkinName = "_tmpSkinID";

// A NaN fails the first comparison and comes out as lo.
float Clamp(float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; }

// Wraps an angle in radians to the range from -pi to pi. fmod keeps the sign of its input, hence
// the two cases: 1.5 pi gives a remainder of 0.5 pi and so -0.5 pi, while -1.5 pi gives -0.5 pi
// and so 0.5 pi.
float NormalizeAngle(float v) {
  float m = std::fmod(v + kPi, 2 * kPi);
  return m >= 0 ? m - kPi : m + kPi;
}

}  // namespace

namespace Scene2DNodes {

const RecordType& DragonbonesNode::Description::Interaction::Area::StaticType() {
  static const RecordType& type =
      RecordDefinition<Area>("Scenara.Player.Scene2DNodes.DragonbonesNode+Description+Interaction+Area")
          .Member("x", &Area::x)
          .Member("y", &Area::y)
          .Member("w", &Area::w)
          .Member("h", &Area::h)
          .Register();
  return type;
}

const RecordType& DragonbonesNode::Description::Interaction::StaticType() {
  // The nested record is registered before the one that has a member of its type; Description does
  // the same with Interaction.
  Area::StaticType();
  static const RecordType& type =
      RecordDefinition<Interaction>("Scenara.Player.Scene2DNodes.DragonbonesNode+Description+Interaction")
          .Member("bone", &Interaction::bone)
          .Member("limitX", &Interaction::limitX)
          .Member("limitY", &Interaction::limitY)
          .Member("limitR", &Interaction::limitR)
          .Member("wobbleFactor", &Interaction::wobbleFactor)
          .Member("wobbleSpeed", &Interaction::wobbleSpeed)
          .Member("weight", &Interaction::weight)
          .Member("interactRadius", &Interaction::interactRadius)
          .Member("interactArea", &Interaction::interactArea)
          .Member("drawBorder", &Interaction::drawBorder)
          .Register();
  return type;
}

const RecordType& DragonbonesNode::Description::StaticType() {
  Interaction::StaticType();
  static const RecordType& type =
      RecordDefinition<Description, NodeDescription>("Scenara.Player.Scene2DNodes.DragonbonesNode+Description")
          .Member("path", &Description::path)
          .Member("atlasPaths", &Description::atlasPaths)
          .Member("armature", &Description::armature)
          .Member("layer", &Description::layer)
          .Member("animation", &Description::animation)
          .Member("interaction", &Description::interaction)
          .Register();
  return type;
}

DragonbonesNode::DragonbonesNode() : shader(Runtime::Shader::Find("Sprites/Default")) {}

std::shared_ptr<DB::Factory> DragonbonesNode::RuntimeFactory() {
  // One factory of named data per world, as the node kinds share it; only the node operations
  // touch it, on the main thread, and every name they register is removed again before the
  // operation returns.
  if (auto shared = Runtime::ShareCurrentWorldService<DB::Factory>()) return shared;
  return std::make_shared<DB::Factory>();
}

// CollectResources and Create both build their key here, skeleton path first, so the lookup asks
// for the same list that was loaded. An unset path becomes an empty string, for which the loader
// delivers no data.
std::vector<std::string> DragonbonesNode::DataPaths(const std::optional<std::string>& path,
                                                    const std::optional<std::vector<std::string>>& atlasPaths) {
  std::vector<std::string> paths{path.value_or("")};
  if (atlasPaths) paths.insert(paths.end(), atlasPaths->begin(), atlasPaths->end());
  return paths;
}

std::optional<NodeDescriptionList> DragonbonesNode::ExpandChildren(const NodeDescription&, const NodeVariables&) {
  return std::nullopt;
}

void DragonbonesNode::CollectResources(IResourceCollector& collector, const NodeDescription& description) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d) return;
  collector.SetCapacity<DragonbonesDataLoader>(3);
  collector.Add<DragonbonesDataLoader>(DataPaths(d->path, d->atlasPaths));
}

// Besides returning materials, this registers each parsed atlas in the factory under name; the
// caller has to remove that name when it is done.
std::vector<std::shared_ptr<Runtime::Material>> DragonbonesNode::CreateAtlasMaterials(
    const std::string& name, const std::shared_ptr<Runtime::Shader>& shader, const DragonBonesData& data) {
  std::vector<std::shared_ptr<Runtime::Material>> materials;
  for (const auto& [map, texture] : data.atlases) {
    if (!map) continue;
    auto atlas = RuntimeFactory()->ParseTextureAtlasData(*map, name, 1);
    auto material = Runtime::Material::Create(shader);
    material->SetName((texture ? texture->Name() : std::string()) + "_UI_Mat");
    material->SetMainTexture(texture);
    if (atlas) {
      // A size of 0 or 1 is taken as not given and replaced by the texture's: an atlas with width
      // 0 and a 1024 wide image gets 1024. Other sizes are kept even when the image differs.
      if (texture && (atlas->width == 0 || atlas->width == 1)) atlas->width = static_cast<float>(texture->Width());
      if (texture && (atlas->height == 0 || atlas->height == 1)) atlas->height = static_cast<float>(texture->Height());
      atlas->material = material;
      // The material is held by the node's own list and released through DestroyMaterials, so the
      // atlas must not release it as well.
      atlas->autoReleaseMaterial = false;
    }
    materials.push_back(std::move(material));
  }
  return materials;
}

void DragonbonesNode::DestroyMaterials(std::vector<std::shared_ptr<Runtime::Material>>& materials) {
  // The armature's atlas data may still point at them until the armature goes; clearing the
  // texture makes a material that outlives its node draw nothing of the atlas.
  for (auto& m : materials)
    if (m) m->SetMainTexture(nullptr);
  materials.clear();
}

std::shared_ptr<Node> DragonbonesNode::Create(INodeBuildContext& context, const NodeDescription& description,
                                              TransformNodeInstance* parent) {
  auto* d = dynamic_cast<const Description*>(&description);
  if (!d || !parent) return nullptr;
  Runtime::Transform* layerTransform = parent->GetOrAdd(d->layer.value_or(""));
  if (!layerTransform) return nullptr;
  auto data = context.Get<DragonbonesDataLoader>(DataPaths(d->path, d->atlasPaths));
  if (!data || !data->armature) return nullptr;
  // The shared pointer is kept for the whole operation because the factory is used by reference
  // below.
  const auto held = RuntimeFactory();
  DB::Factory& factory = *held;
  auto materials = CreateAtlasMaterials(kTempName, shader, *data);
  // Called after a failed parse and after the build, so that the temporary name is free for the
  // next node.
  auto cleanUp = [&] {
    factory.RemoveTextureAtlasData(kTempName, false);
    factory.RemoveDragonBonesData(kTempName, false);
  };
  auto skeleton = factory.ParseDragonBonesData(*data->armature, kTempName, 1);
  if (!skeleton) {
    cleanUp();
    DestroyMaterials(materials);
    return nullptr;
  }
  std::optional<std::string> armatureName = d->armature;
  // An unset name picks the first armature. A name that is set but empty is not replaced, and the
  // node is then not created.
  if (!armatureName && !skeleton->armatures.empty()) armatureName = skeleton->armatures.front()->name;
  std::shared_ptr<DB::ArmatureDisplay> display;
  if (armatureName && !armatureName->empty() && skeleton->GetArmature(*armatureName)) {
    try {
      display = factory.BuildArmatureDisplay(*armatureName, kTempName, kTempName);
    } catch (const std::exception&) {
      display = nullptr;
    }
  }
  // The names go whether or not the build succeeded; from here on the display works without them.
  cleanUp();
  if (!display) {
    DestroyMaterials(materials);
    return nullptr;
  }
  display->GetObject()->SetName(d->id.value_or(""));
  display->GetObject()->SetParent(&layerTransform->GetObject(), false);
  auto node = MakeNode<DragonbonesNodeInstance>(parent, parent, display, std::move(materials), *d);
  node->SetLayer(layerTransform->GetObject().Layer());
  // A negative time starts the animation as an endless loop.
  if (d->animation && !d->animation->empty()) node->Animate(*d->animation, -1);
  return node;
}

}  // namespace Scene2DNodes

DragonbonesNodeInstance::DragonbonesNodeInstance(TransformNodeInstance*, std::shared_ptr<DB::ArmatureDisplay> display,
                                                 std::vector<std::shared_ptr<Runtime::Material>> materials,
                                                 const Description& description)
    : Node(description.id), display_(std::move(display)), materials_(std::move(materials)), layer_(description.layer) {
  // Without a description interactions_ stays unset, and Update skips the interaction step
  // altogether.
  if (!description.interaction) return;
  interactions_.emplace();
  for (const auto& entry : *description.interaction) {
    if (!entry || !entry->bone) continue;
    DB::Bone* bone = display_->GetArmature().GetBone(*entry->bone);
    if (!bone) continue;
    // Additive mode lays the offset over the animated pose, so pulling a bone does not replace its
    // animation.
    bone->SetOffsetMode(DB::OffsetMode::Additive);
    BoneInteractionState state;
    // A plain pointer into the armature, valid only as long as display_ holds it.
    state.Bone = bone;
    state.Interaction = entry;
    interactions_->push_back(std::move(state));
  }
  // TouchStart takes the first bone that is hit, so after the reversal the entry listed last wins
  // where grab areas overlap.
  std::reverse(interactions_->begin(), interactions_->end());
}

// Destroy may have run already; by then the display is unset and the material lists are empty, so
// the second run changes nothing.
DragonbonesNodeInstance::~DragonbonesNodeInstance() { Destroy(); }

void DragonbonesNodeInstance::SetDepth(float z) {
  if (!display_ || !display_->GetObject()) return;
  auto& t = display_->GetObject()->GetTransform();
  auto p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

void DragonbonesNodeInstance::SetVisible(bool visible) {
  if (display_ && display_->GetObject()) display_->GetObject()->SetActive(visible);
}

void DragonbonesNodeInstance::ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) {
  if (!layer_ || layer != *layer_) return;
  // The keyword is switched on at the first saturation that differs from 1 by more than 0.001 and
  // then stays on. Going from 0.5 back to 1 only changes the value set below.
  if (std::fabs(saturation - 1) > 0.001f && !saturationEnabled_) {
    for (auto& m : materials_) m->EnableKeyword("SATURATION");
    saturationEnabled_ = true;
  }
  for (auto& m : materials_) {
    Runtime::Color current = m->GetMainColor();
    // The alpha in the material is kept; the tint's own alpha is ignored.
    m->SetMainColor(Runtime::Color{tint.r, tint.g, tint.b, current.a});
    m->SetFloat("_Saturation", saturation);
  }
}

// A negative t loops the animation and leaves its progress to Update. Any other t poses it at that
// fraction of its length, and Update does not move it on. An unknown name leaves the current
// animation alone.
void DragonbonesNodeInstance::Animate(const std::string& animation, float t) {
  if (!display_) return;
  DB::Armature& armature = display_->GetArmature();
  if (animation.empty()) {
    armature.GetAnimation().Stop();
    return;
  }
  if (!armature.GetAnimation().HasAnimation(animation)) return;
  if (t < 0) {
    current_ = armature.GetAnimation().Play(animation, -1);
    display_->AdvanceTime(0);  // shows the first frame
    return;
  }
  // The state is reused only if it is the same animation, played as a finite one and still the
  // armature's current state. Otherwise it starts over, which is what happens when a looping
  // animation is first posed by fraction.
  if (!current_ || current_->Name() != animation || current_->PlayTimes() < 1 ||
      armature.GetAnimation().State() != current_)
    current_ = armature.GetAnimation().Play(animation, 1);
  // With a total time of 2, t 0.25 gives 0.5. Going back to it sets the time and refreshes the
  // pose with a zero step; going forward advances by the difference.
  const float target = current_->TotalTime() * t;
  if (current_->CurrentTime() > target) {
    current_->SetCurrentTime(target);
    display_->AdvanceTime(0);
  } else {
    display_->AdvanceTime(target - current_->CurrentTime());
  }
}

// Built on the first call and kept, so the returned pointer stays usable as long as the node.
// Slots that have no displays in the default skin are left out.
const std::map<std::string, std::vector<std::optional<std::string>>>* DragonbonesNodeInstance::GetSlotDisplayNames() {
  if (slotDisplayNames_) return &*slotDisplayNames_;
  if (!display_) return nullptr;
  const auto& skin = display_->GetArmature().Data().defaultSkin;
  if (!skin) return nullptr;
  slotDisplayNames_.emplace();
  for (const auto& slot : display_->GetArmature().Slots()) {
    const auto* displays = skin->GetDisplays(slot->Name());
    if (!displays || displays->empty()) continue;
    auto& names = (*slotDisplayNames_)[slot->Name()];
    // An empty entry is kept as a name without value, because Update uses the position in this
    // list as the display index.
    for (const auto& d : *displays) names.push_back(d ? std::optional<std::string>(d->name) : std::nullopt);
    slotDisplayOrder_.push_back(slot->Name());
  }
  return &*slotDisplayNames_;
}

// Only queues the change. A second request for the same slot replaces the first, so the last one
// before the next Update counts; HitTest and ApplySkinData call Update(0) to have it applied at
// once.
void DragonbonesNodeInstance::SetSlotDisplay(const std::string& slot, const std::optional<std::string>& display) {
  auto it = std::find_if(pendingDisplays_.begin(), pendingDisplays_.end(), [&](const auto& p) { return p.first == slot; });
  if (it != pendingDisplays_.end()) it->second = display;
  else pendingDisplays_.emplace_back(slot, display);
  displaysDirty_ = true;
}

void DragonbonesNodeInstance::Update(float dt) {
  if (!display_) return;
  DB::Armature& armature = display_->GetArmature();
  if (displaysDirty_) {
    bool changed = false;
    const auto* names = GetSlotDisplayNames();
    for (const auto& [slotName, displayName] : pendingDisplays_) {
      DB::Slot* slot = armature.GetSlot(slotName);
      if (!slot) continue;
      // -1 stands when the requested name is not among the slot's displays. A request without a
      // name matches an empty entry if the list has one.
      int index = -1;
      if (names) {
        if (auto found = names->find(slotName); found != names->end()) {
          for (size_t i = 0; i < found->second.size(); ++i)
            if (found->second[i] == displayName) {
              index = static_cast<int>(i);
              break;
            }
        }
      }
      // A slot without displays in the default skin has no names to choose from: it shows nothing.
      slot->SetDisplayIndex(index);
      changed = true;
    }
    pendingDisplays_.clear();
    if (changed) {
      for (const auto& slot : armature.Slots()) slot->SetDisplayIndex(slot->DisplayIndex());
      if (!current_) {
        display_->AdvanceTime(1);
      } else {
        // The time is moved away and back so that the pose is worked out again with the new
        // displays. At 1.2 it goes to 0 and returns to 1.2; near 0 it runs half the length forward
        // instead, since going to 0 would be no move.
        const float t = current_->CurrentTime();
        if (t > 0.01f) {
          current_->SetCurrentTime(0);
          display_->AdvanceTime(0);
        } else {
          display_->AdvanceTime(current_->TotalTime() * 0.5f);
        }
        current_->SetCurrentTime(t);
        // A finite animation is not advanced at the end of Update, so its pose has to be refreshed
        // here after the time is put back.
        if (current_->PlayTimes() >= 1) display_->AdvanceTime(0);
      }
    }
    displaysDirty_ = false;
  }
  // Only looping animations follow the clock; a finite one stays at the fraction Animate gave it.
  if (current_ && current_->PlayTimes() < 1) display_->AdvanceTime(dt);
  if (interactions_) InteractionStep(dt);
}

// An unknown bone gives (0, 0), which cannot be told apart from a bone that really is there.
Runtime::Vector2 DragonbonesNodeInstance::GetBoneWorldPosition(const std::string& bone) const {
  if (!display_ || !display_->GetObject() || !display_->GetArmature().GetBone(bone)) return {0, 0};
  Runtime::Vector2 local = display_->BoneLocalPosition(bone);
  Runtime::Vector3 world = display_->GetObject()->GetTransform().TransformPoint({local.x, local.y, 0});
  return {world.x, world.y};
}

bool DragonbonesNodeInstance::GetBounds(Runtime::Bounds& bounds) {
  bounds = {};
  if (!display_ || !display_->GetObject() || !display_->GetObject()->ActiveInHierarchy()) return false;
  bool found = false;
  for (const auto& child : display_->GetObject()->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    auto renderer = child->GetComponent<Runtime::Renderer>();
    if (!renderer) continue;
    Runtime::Bounds b = renderer->WorldBounds();
    if (!found) {
      // The first box is copied, not merged, because the empty starting box would pull the world
      // origin into the result.
      bounds = b;
    } else {
      bounds.Encapsulate(b.Min());
      bounds.Encapsulate(b.Max());
    }
    found = true;
  }
  return found;
}

bool DragonbonesNodeInstance::HitTest(const Runtime::Vector2& point) {
  Runtime::Bounds bounds;
  if (!GetBounds(bounds)) return false;
  const Runtime::Vector3 p{point.x, point.y, bounds.center.z};
  const Runtime::Vector3 mn = bounds.Min(), mx = bounds.Max();
  // The box test comes first and spares the triangle and texel test for points that are clearly
  // outside.
  if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) return false;
  // Applies queued slot displays before the texel test, with no time passing for the animation.
  Update(0);
  // Exact to the drawn texels: inside one of the shown triangles, on a texel with alpha above 0.
  return display_->HitTestWorld(p);
}

std::optional<LayerNameList> DragonbonesNodeInstance::GetLayers() {
  if (!layer_) return std::nullopt;
  return LayerNameList{*layer_};
}

void DragonbonesNodeInstance::SetLayer(int layer) {
  if (display_ && display_->GetObject()) display_->GetObject()->SetLayerRecursively(layer);
}

void DragonbonesNodeInstance::ApplySkinData(const std::shared_ptr<DragonBonesData>& data) {
  if (!display_ || materials_.empty() || !data || !data->armature || !materials_.front()->GetShader()) return;
  // Display changes still in the queue are settled against the present skin before it is replaced.
  Update(0);
  const auto held = Scene2DNodes::DragonbonesNode::RuntimeFactory();
  DB::Factory& factory = *held;
  auto materials = Scene2DNodes::DragonbonesNode::CreateAtlasMaterials(kTempSkinName, materials_.front()->GetShader(), *data);
  auto skeleton = factory.ParseDragonBonesData(*data->armature, kTempSkinName, 1);
  // Only the default skin of the first armature in the data is used; if there is none, the node
  // keeps its look and the new materials go with this call.
  if (skeleton && !skeleton->armatures.empty() && skeleton->armatures.front()->defaultSkin) {
    std::vector<std::shared_ptr<const DB::TextureAtlasData>> atlases;
    for (const auto& a : factory.GetTextureAtlasData(kTempSkinName)) atlases.push_back(a);
    DB::Factory::ReplaceSkin(display_->GetArmature(), skeleton->armatures.front()->defaultSkin, false, {},
                             std::move(atlases));
    display_->AdvanceTime(0);
    // The skin's pictures draw with these; they live as long as this node (or the next skin).
    skinMaterials_.insert(skinMaterials_.end(), materials.begin(), materials.end());
  }
  // Runs with or without a usable skin, so nothing stays registered under the temporary name.
  factory.RemoveTextureAtlasData(kTempSkinName, false);
  factory.RemoveDragonBonesData(kTempSkinName, false);
}

void DragonbonesNodeInstance::Destroy() {
  // The display is released before the materials are cleared, and the interaction states go too,
  // as their bone pointers are of no use without it.
  if (display_) {
    if (display_->GetObject()) display_->GetObject()->SetActive(false);
    display_->Release();
    display_.reset();
  }
  interactions_.reset();
  current_.reset();
  Scene2DNodes::DragonbonesNode::DestroyMaterials(materials_);
  Scene2DNodes::DragonbonesNode::DestroyMaterials(skinMaterials_);
}

// --- Bone interaction ---

Runtime::Vector2 DragonbonesNodeInstance::PointerToArmature(const Runtime::Vector2& screen) const {
  Runtime::Vector2 world = Scene2D::ScreenToWorld(screen);
  if (!display_ || !display_->GetObject()) return world;
  Runtime::Vector3 local = display_->GetObject()->GetTransform().InverseTransformPoint({world.x, world.y, 0});
  return {local.x, local.y};
}

// Handles the pointers first and then lets the bones nobody holds swing back, so a bone released
// in this call starts to swing in the same call.
void DragonbonesNodeInstance::InteractionStep(float dt) {
  if (!interactions_ || !display_) return;
  auto& states = *interactions_;
  if (pointerInput.Get().useTouches) {
    for (const auto& touch : Runtime::Input::Touches()) {
      if (touch.phase == Runtime::TouchPhase::Stationary) continue;
      const int finger = static_cast<int>(touch.fingerId);
      // A new touch goes on to TouchMove with the same position; the distance from the grab point
      // is 0, so nothing jumps.
      if (touch.phase == Runtime::TouchPhase::Began) TouchStart(finger, touch.position);
      auto it = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.PointerId == finger; });
      if (it == states.end()) continue;
      if (touch.phase == Runtime::TouchPhase::Ended || touch.phase == Runtime::TouchPhase::Canceled) it->PointerId = -1;
      else TouchMove(*it, touch.position);
    }
  } else {
    const Runtime::Vector2 mouse = Runtime::Input::PointerPosition();
    // A press counts only inside the screen. The mouse uses pointer id 0, and -1 marks a bone that
    // is not held.
    if (Runtime::Input::PointerPressed() && mouse.x >= 0 && mouse.x < Runtime::Input::ScreenWidth() && mouse.y >= 0 &&
        mouse.y < Runtime::Input::ScreenHeight())
      TouchStart(0, mouse);
    // Release comes before the move, so the frame in which the button goes up no longer drags the
    // bone.
    if (Runtime::Input::PointerReleased())
      for (auto& s : states) s.PointerId = -1;
    for (auto& s : states) TouchMove(s, mouse);
  }
  constexpr float kStep = 1.0f / 60;
  for (auto& s : states) {
    if (s.PointerId >= 0) continue;
    // Capping dt at one second limits the loop below to about sixty steps after a long pause. What
    // is left under one step carries over to the next call.
    s.AccumulatedTime += std::min(dt, 1.0f);
    DB::Transform& offset = s.Bone->Offset();
    const auto& in = *s.Interaction;
    while (s.AccumulatedTime > kStep) {
      // A damped spring in fixed steps, so its course does not depend on the frame rate. With
      // factor 0.9, speed 0.1 and an offset of 10 at rest, the velocity becomes -1 and the offset
      // 9, then -1.8 and 7.2.
      s.VelocityX = s.VelocityX * in.wobbleFactor - offset.x * in.wobbleSpeed;
      offset.x += s.VelocityX;
      s.VelocityY = s.VelocityY * in.wobbleFactor - offset.y * in.wobbleSpeed;
      offset.y += s.VelocityY;
      s.VelocityR = s.VelocityR * in.wobbleFactor - offset.rotation * in.wobbleSpeed;
      offset.rotation += s.VelocityR;
      s.AccumulatedTime -= kStep;
    }
  }
}

void DragonbonesNodeInstance::TouchStart(int pointerId, const Runtime::Vector2& screen) {
  if (!interactions_) return;
  const Runtime::Vector2 l = PointerToArmature(screen);
  for (auto& s : *interactions_) {
    if (s.PointerId >= 0) continue;
    // The parent's transform is refreshed before the bone's position is read.
    if (auto* parent = s.Bone->Parent()) parent->UpdateGlobalTransform();
    // Armature space with y up, as the armature object shows it.
    const float gx = s.Bone->Global().x, gy = -s.Bone->Global().y;
    const auto& in = *s.Interaction;
    bool grabbed = false;
    if (in.interactArea) {
      const auto& a = *in.interactArea;
      // The area is centred on the bone plus its own offset. A bone at (10, 20) with area x 0, y
      // 5, w 4, h 2 is grabbed from 8 up to 12 and from 24 up to 26, lower edges included and
      // upper ones not.
      const float left = gx + a.x - a.w * 0.5f, bottom = gy + a.y - a.h * 0.5f;
      grabbed = left <= l.x && l.x < left + a.w && bottom <= l.y && l.y < bottom + a.h;
    } else if (in.interactRadius > 0.01f) {
      grabbed = (l.x - gx) * (l.x - gx) + (l.y - gy) * (l.y - gy) < in.interactRadius * in.interactRadius;
    }
    if (grabbed) {
      s.PointerId = pointerId;
      s.GrabPoint = l;
      // One pointer takes one bone, the first that is hit.
      return;
    }
  }
}

void DragonbonesNodeInstance::TouchMove(BoneInteractionState& s, const Runtime::Vector2& screen) {
  if (s.PointerId < 0) return;
  const Runtime::Vector2 l = PointerToArmature(screen);
  DB::Bone* parent = s.Bone->Parent();
  if (parent) parent->UpdateGlobalTransform();
  const auto& in = *s.Interaction;
  const float k = in.weight * 0.3f;
  DB::Transform& offset = s.Bone->Offset();
  if (in.limitX > 0.01f || in.limitY > 0.01f) {
    // The root bone has no parent frame: it moves in the armature's own axes.
    const float theta = parent ? parent->Global().rotation : 0.0f;
    // The offset is turned into the parent's axes so that limitX and limitY apply along them. At
    // 90 degrees an offset of (3, 0) becomes u 0 and w -3.
    const float sn = std::sin(theta), cs = std::cos(theta);
    float u = offset.x * cs + offset.y * sn;
    float w = offset.y * cs - offset.x * sn;
    // The pull weakens towards the limit: 1 at rest, 0 at the edge. With limit 20, u 10, weight 1
    // and a pointer move of 8, u grows by 0.5 * 8 * 0.3 to 11.2. A limit of 0 avoids the division
    // and holds that axis at 0.
    const float fx = in.limitX > 0 ? 1 - std::fabs(u / in.limitX) : 0;
    const float fy = in.limitY > 0 ? 1 - std::fabs(w / in.limitY) : 0;
    u = Clamp(u + fx * (l.x - s.GrabPoint.x) * k, -in.limitX, in.limitX);
    // The sign is reversed because the pointer position has y up and the bone offset has y down.
    w = Clamp(w - fy * (l.y - s.GrabPoint.y) * k, -in.limitY, in.limitY);
    // Turns the limited offset back from the parent's axes.
    offset.x = cs * u - sn * w;
    offset.y = cs * w + sn * u;
  }
  if (in.limitR > 0.01f) {
    const float gx = s.Bone->Global().x, gy = -s.Bone->Global().y;
    // Both angles are taken around the bone and measured from straight down. For a bone at (0, 0),
    // a grab at (0, -10) is 0 degrees and a pointer at (10, -10) is 45, so with weight 1 the
    // rotation goes to -45, and a limitR of 30 stops it at -30.
    const float a0 = std::atan2(s.GrabPoint.x - gx, -(s.GrabPoint.y - gy));
    const float a1 = std::atan2(l.x - gx, -(l.y - gy));
    const float r = NormalizeAngle(offset.rotation - (a1 - a0) * in.weight);
    const float limit = in.limitR * kPi / 180;
    offset.rotation = Clamp(r, -limit, limit);
  }
  // The grab point follows the pointer, so each call applies only the movement since the last one.
  s.GrabPoint = l;
}

}  // namespace Scenara::Player
