/*
 * Runs the 2D scene from descriptions and timeline commands. SetLayers builds the layers and the
 * camera node, SetNodeDescriptions supplies the map that objects are described by, and
 * OnTimelineStart does nothing until both are there. PrepareObjects replays a command list into a
 * per-object plan; CollectResources runs it for the resources it reports, OnTimelineStart to match
 * the live objects to the list. UpdateModule then advances the objects and the drag. Static entry
 * points reach the scene through `instance`, the one that claimed the world's slot.
 */
#include "scene2d/Scene2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ResourceSet.h"
#include "player/engine/Engine.h"
#include "runtime/core/Input.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"

namespace Scenara::Player {

using Runtime::Vector2;
using Runtime::Vector3;
namespace Cmd = Commands::Scene2D;

namespace {

// Deeper description trees than this are not walked: content files are outside input, and a
// crafted tree must not exhaust the stack.
constexpr int kMaxNodeDepth = 256;

std::vector<Scene2D::CommandResourceHook>& ResourceHooks() {
  static std::vector<Scene2D::CommandResourceHook> hooks;
  return hooks;
}

// Reports a node before its children; either output may be null. ExpandChildren receives the
// variables, so what is collected belongs to those values alone. A null description, an
// unregistered class or too great a depth ends the branch without an error.
void CollectWalk(IResourceCollector* collector, NameIndexSet* nameIndices, const NodeDescription* description,
                 const NodeVariables& variables, int depth) {
  if (description == nullptr || depth > kMaxNodeDepth) return;
  INodeFactory* factory = NodeFactoryRegistry::Find(*description);
  if (factory == nullptr) return;
  if (nameIndices != nullptr) nameIndices->insert(Node::GetNameIndex(description->id, true));
  if (collector != nullptr) factory->CollectResources(*collector, *description);
  auto children = factory->ExpandChildren(*description, variables);
  if (!children) return;
  for (auto& child : *children) CollectWalk(collector, nameIndices, child.get(), variables, depth + 1);
}

// Reuses what the parent already holds under the description's id and creates only what is
// missing. Example: a group holds a and b, and the expansion yields b and c. Both old children are
// hidden, b is found and shown again, c is created, and a stays in the group, hidden.
void BuildWalk(INodeBuildContext& context, const NodeDescription* description, TransformNodeInstance* parent,
               const NodeVariables& variables, int depth) {
  try {
    if (description == nullptr || depth > kMaxNodeDepth) return;
    INodeFactory* factory = NodeFactoryRegistry::Find(*description);
    if (factory == nullptr) return;
    std::shared_ptr<Node> node = parent ? parent->FindChildShared(description->id) : nullptr;
    if (node) {
      node->SetVisible(true);
    } else {
      // A factory that throws costs only this node and its subtree; the siblings are still built.
      try {
        node = factory->Create(context, *description, parent);
      } catch (...) {
        return;
      }
      if (!node) return;
    }
    auto* group = node->AsGroup();
    if (group == nullptr) return;
    auto current = group->Children();  // a copy: building adds to the list
    for (auto& c : current)
      if (c) c->SetVisible(false);
    auto children = factory->ExpandChildren(*description, variables);
    if (!children) return;
    for (auto& child : *children) BuildWalk(context, child.get(), group, variables, depth + 1);
  } catch (...) {
    // Ends this build quietly; the caller goes on.
  }
}

void CollectLeaves(TransformNodeInstance& group, std::vector<Node*>& out) {
  for (auto& c : group.Children()) {
    if (!c) continue;
    if (auto* g = c->AsGroup())
      CollectLeaves(*g, out);
    else
      out.push_back(c.get());
  }
}

}  // namespace

// --- PreparedObjects, SceneObjectMap ---

PreparedObject* PreparedObjects::Find(const std::string& id) {
  for (auto& e : entries_)
    if (e.first == id) return &e.second;
  return nullptr;
}

const PreparedObject* PreparedObjects::Find(const std::string& id) const {
  for (auto& e : entries_)
    if (e.first == id) return &e.second;
  return nullptr;
}

PreparedObject& PreparedObjects::Put(const std::string& id, PreparedObject object) {
  if (auto* existing = Find(id)) return *existing = std::move(object);
  entries_.emplace_back(id, std::move(object));
  return entries_.back().second;
}

SceneObject* SceneObjectMap::Find(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::shared_ptr<SceneObject> SceneObjectMap::FindShared(const std::string& id) const {
  for (auto& o : order_)
    if (o->id == id) return o;
  return nullptr;
}

// Replacing an object under a known id keeps its place in the order. The plain pointer is taken
// before the move empties `object`, and the map entry is changed last because the loop finds the
// old slot by it.
SceneObject& SceneObjectMap::Add(std::shared_ptr<SceneObject> object) {
  auto* raw = object.get();
  if (auto it = byId_.find(object->id); it != byId_.end()) {
    for (auto& o : order_)
      if (o.get() == it->second) o = std::move(object);
    it->second = raw;
    return *raw;
  }
  byId_.emplace(object->id, raw);
  order_.push_back(std::move(object));
  return *raw;
}

std::shared_ptr<SceneObject> SceneObjectMap::Remove(const std::string& id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  byId_.erase(it);
  for (auto o = order_.begin(); o != order_.end(); ++o)
    if ((*o)->id == id) {
      auto removed = std::move(*o);
      order_.erase(o);
      return removed;
    }
  return nullptr;
}

void SceneObjectMap::Clear() {
  byId_.clear();
  order_.clear();
}

std::vector<std::string> SceneObjectMap::Ids() const {
  std::vector<std::string> ids;
  ids.reserve(order_.size());
  for (auto& o : order_) ids.push_back(o->id);
  return ids;
}

// --- ObjectTransformNode, SceneObject ---

ObjectTransformNode::ObjectTransformNode(const std::string& objectId, TransformNodeInstance* parentNode)
    : TransformNodeInstance(std::string("Object<") + objectId + ">", parentNode) {}

// The offset reaches only the layer transforms and `position` stays as set: position 100 with
// offset 5 puts them at 105. The base version runs first so that this value is the last one
// written.
void ObjectTransformNode::ApplyPosition() {
  TransformNodeInstance::ApplyPosition();
  for (auto& t : transforms)
    if (t.object) t.object->GetTransform().SetLocalPosition(position + offset);
}

// As with the offset, the multiplier stays out of `scale`: scale 2 with multiplier 0.5 gives the
// layers 1. The z scale is not multiplied.
void ObjectTransformNode::ApplyScale() {
  TransformNodeInstance::ApplyScale();
  for (auto& t : transforms)
    if (t.object)
      t.object->GetTransform().SetLocalScale({scale.x * scaleMultiplier.x, scale.y * scaleMultiplier.y, scale.z});
}

void ObjectTransformNode::ResetTransform() {
  offset = {};
  scaleMultiplier = {1.0f, 1.0f};
  TransformNodeInstance::ResetTransform();
}

SceneObject::SceneObject(const std::string& objectId, TransformNodeInstance* camera) : id(objectId) {
  node = MakeNode<ObjectTransformNode>(camera, objectId, camera);
}

void SceneObject::Update(float dt) { node->Update(dt); }

void SceneObject::SetDepth(float z) {
  node->SetDepth(z);
  if (imposter)
    if (auto* n = imposter->ImposterNode()) n->SetDepth(z);
}

void SceneObject::SetVisible(bool v) { node->SetVisible(v); }

bool SceneObject::IsVisible() const { return node->IsVisible(); }

void SceneObject::Destroy() {
  node->Destroy();
  ReleaseImposter();
}

void SceneObject::ReleaseImposter() {
  auto held = std::move(imposter);
  imposter.reset();
  if (held) held->Destroy();
}

// --- Scene2D: construction and set-up ---

Scene2D::Scene2D() {
  // The first scene in a world claims the slot; a later one finds it taken and leaves it, and
  // without a slot nothing is claimed.
  if (auto slot = instance.SlotOfCurrentWorld(); slot && *slot == nullptr) {
    *slot = this;
    instanceSlot_ = std::move(slot);
  }
}

Scene2D::Scene2D(CopyTag) {}

Scene2D::~Scene2D() {
  if (instanceSlot_ && *instanceSlot_ == this) *instanceSlot_ = nullptr;
  // Objects go before the camera whose list holds their roots: releasing an imposter unlinks its
  // node from the camera.
  if (objects) {
    for (auto& o : *objects) o->ReleaseImposter();
    objects.reset();
  }
  camera.reset();
}

std::shared_ptr<Scene2D> Scene2D::CreateInWorld(Runtime::Object* parent) {
  auto object = Runtime::Object::Create("Scene2D", parent);
  auto module = object->AddComponent<Scene2D>();
  module->_root = Runtime::Object::Create("Root", object.get());
  auto makeCamera = [&](const char* name, bool enabled) {
    auto o = Runtime::Object::Create(name, object.get());
    o->GetTransform().SetLocalPosition({0, 0, -10});
    auto cam = o->AddComponent<Runtime::Camera>();
    cam->SetOrthographicSize(5);
    cam->SetClipPlanes(0.01f, 1.0e6f);
    cam->SetBackgroundColor(Runtime::Color::Black());
    cam->SetEnabled(enabled);
    return cam;
  };
  module->_mainCamera = makeCamera("Main Camera", true);
  module->_mainCamera->SetIsMain(true);
  module->_sceneRenderCamera = makeCamera("SceneRenderCamera", false);
  module->_imposterRenderCamera = makeCamera("ImposterRenderCamera", false);
  // The scene cameras see every render layer but the imposter's and the transitions' overlays.
  const int sceneMask = ~((1 << kImposterRenderLayer) | (1 << kOverlayRenderLayer));
  module->_mainCamera->SetCullingMask(sceneMask);
  module->_sceneRenderCamera->SetCullingMask(sceneMask);
  module->_imposterRenderCamera->GetObject()->SetLayer(kImposterRenderLayer);
  module->_imposterRenderCamera->SetCullingMask(1 << kImposterRenderLayer);
  // Captures of one object are transparent around it.
  module->_imposterRenderCamera->SetBackgroundColor(Runtime::Color::Clear());
  module->_objectFadeShader = Runtime::Shader::Find("ObjectTransition/Fade");
  return module;
}

void Scene2D::SetScreenSize(int width, int height) {
  sceneWidth = width;
  sceneHeight = height;
  if (instance != nullptr) instance->RelayoutLayers();
}

void Scene2D::SetLayerDescriptions(const std::vector<std::shared_ptr<LayerDescription>>* list) {
  if (instance != nullptr) instance->SetLayers(list);
}

// Entries without an id are dropped, and of two with the same id the later wins; a null list takes
// the map away. The callback is passed on to the live update when objects exist and is called at
// once otherwise.
void Scene2D::SetNodeDescriptions(const std::vector<std::shared_ptr<NodeDescription>>* list, Callback onDone) {
  Scene2D* module = instance;
  if (module == nullptr) {
    if (onDone) onDone();
    return;
  }
  if (list != nullptr) {
    // A new map rather than an edit of the old one: copies from CreateInstance and states from
    // GetState may share the old map and must not change with it.
    auto map = std::make_shared<NodeDescriptionMap>();
    for (auto& d : *list)
      if (d && d->id) (*map)[*d->id] = d;
    module->descriptions = std::move(map);
  } else {
    module->descriptions = nullptr;
  }
  if (module->objects && !module->objects->Empty()) {
    module->LiveUpdateDescriptions(std::move(onDone));
    return;
  }
  NodeNameTable::Clear();
  if (onDone) onDone();
}

// Tears down in the order objects, layers, camera, then builds anew. A null list stops after an
// empty camera and leaves layerDescriptions unset, which makes PrepareObjects return no plan.
void Scene2D::SetLayers(const std::vector<std::shared_ptr<LayerDescription>>* list) {
  if (objects && !objects->Empty()) {
    for (auto& o : *objects) try {
        o->Destroy();
      } catch (...) {
      }
    // A separate pass, so that even an object whose Destroy threw leaves the camera's child list
    // before Clear drops it.
    for (auto& o : *objects)
      if (camera) camera->RemoveChild(o->node.get());
    objects->Clear();
  }
  for (auto& l : layers) try {
      if (l) l->Destroy();
    } catch (...) {
    }
  layers.clear();
  if (list)
    layerDescriptions = *list;
  else
    layerDescriptions.reset();
  if (camera) camera->Destroy();
  camera = std::make_shared<SceneCamera>(&layers);
  if (!list) return;
  for (auto& d : *list) {
    if (!d || !d->name || d->name->empty()) continue;
    layers.push_back(std::make_shared<SceneLayer>(*d->name, _mainCamera.get(), _root.get()));
    if (std::fabs(d->influence - 1.0f) > 0.01f) camera->SetInfluence(*d->name, d->influence);
  }
  RelayoutLayers();
}

void Scene2D::RelayoutLayers() {
  if (sceneHeight == 0) return;
  for (auto& l : layers)
    if (l) l->Relayout();
}

// --- The tree walks and colour ---

void Scene2D::CollectNodeResources(IResourceCollector* collector, NameIndexSet* nameIndices,
                                   const NodeDescription* description, const NodeVariables& variables) {
  CollectWalk(collector, nameIndices, description, variables, 0);
}

void Scene2D::BuildNode(INodeBuildContext& context, const NodeDescription* description,
                        TransformNodeInstance* parent, const NodeVariables& variables) {
  BuildWalk(context, description, parent, variables, 0);
}

// Moves each colour channel toward the luminance l; s = 1 keeps the colour and s = 0 gives grey.
// Pure red at s = 0.5 has l = 0.299 and becomes (0.6495, 0.1495, 0.1495). Alpha moves toward 1
// instead: 0.5 becomes 0.75.
Runtime::Color Scene2D::Desaturate(const Runtime::Color& c, float s) {
  const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l + (c.r - l) * s, l + (c.g - l) * s, l + (c.b - l) * s, 1 + (c.a - 1) * s};
}

void Scene2D::UpdateZORder(TransformNodeInstance* node, float range) {
  if (node == nullptr) return;
  std::vector<Node*> leaves;
  CollectLeaves(*node, leaves);
  if (leaves.empty()) return;
  const float n = static_cast<float>(leaves.size());
  // Four leaves and a range of 1 get 0, -0.25, -0.5 and -0.75; dividing by the count keeps the
  // last one short of -range.
  for (size_t k = 0; k < leaves.size(); ++k) leaves[k]->SetDepth(-range / n * static_cast<float>(k));
}

void Scene2D::AddCommandResourceHook(CommandResourceHook hook) {
  if (hook) ResourceHooks().push_back(std::move(hook));
}

// --- Module contract ---

void Scene2D::SetActive(bool active) {
  if (auto* o = GetObject()) o->SetActive(active);
}

void Scene2D::SetVisible(bool visible) { SetActive(visible); }

// buildContext is a plain pointer. If the context is the engine's current resource set, a shared
// pointer kept beside it holds that set alive; for another context the lifetime is up to the
// caller.
void Scene2D::SetBuildContext(INodeBuildContext& context) {
  buildContext = &context;
  buildResources.reset();
  auto current = Engine::Resources();
  if (current && static_cast<INodeBuildContext*>(current.get()) == &context) buildResources = current;
}

// Replays the AddObject and SetObjectVars commands in list order without touching live objects.
// With a null collector only the name indices are gathered. No value is returned while layer or
// node descriptions are missing, which differs from an empty plan: OnTimelineStart would take that
// as an order to destroy the objects.
std::optional<PreparedObjects> Scene2D::PrepareObjects(const CommandList& commands, IResourceCollector* collector) {
  PreparedObjects prepared;
  for (auto& command : commands) {
    if (!command) continue;
    if (auto* add = dynamic_cast<Cmd::AddObject*>(command.get())) {
      if (!layerDescriptions || !descriptions) return std::nullopt;
      if (!add->objectID || add->objectID->empty()) continue;
      PreparedObject p;
      if (add->descriptionID)
        if (auto it = descriptions->find(*add->descriptionID); it != descriptions->end()) p.description = it->second;
      // Adding an id a second time starts over: variables, name indices and commands gathered for
      // the earlier entry are replaced.
      auto& entry = prepared.Put(*add->objectID, std::move(p));
      // This walk sees no variables yet; each later SetObjectVars walks again into the same index
      // set, which therefore grows to cover the states the timeline passes through. An unknown
      // description gets a placeholder so that the object stays in the plan.
      if (entry.description)
        CollectNodeResources(collector, &entry.nameIndices, entry.description.get(), entry.variables);
      else
        entry.description = std::make_shared<MissingNodeDescription>(add->descriptionID);
    } else if (auto* vars = dynamic_cast<Cmd::SetObjectVars*>(command.get())) {
      if (!vars->objectID) continue;
      auto* entry = prepared.Find(*vars->objectID);
      // Variables set before the object is added have no entry to go to and are ignored.
      if (entry == nullptr) continue;
      if (vars->variables)
        for (auto& [key, value] : *vars->variables) {
          // An absent value unsets the variable (it selects nothing, like an unset one).
          if (value)
            entry->variables[key] = *value;
          else
            entry->variables.erase(key);
        }
      entry->varCommands.push_back(std::static_pointer_cast<Cmd::SetObjectVars>(command));
      CollectNodeResources(collector, &entry->nameIndices, entry->description.get(), entry->variables);
    }
  }
  // Repeated for lists without an AddObject, where the check in the loop is not reached.
  if (!layerDescriptions || !descriptions) return std::nullopt;
  return prepared;
}

void Scene2D::CollectResources(const CommandList& commands, IResourceCollector& collector) {
  PrepareObjects(commands, &collector);
  auto& hooks = ResourceHooks();
  if (hooks.empty()) return;
  for (auto& command : commands)
    if (command)
      for (auto& hook : hooks) hook(*command, collector);
}

void Scene2D::DestroyObject(const std::string& id) {
  if (!objects) return;
  auto removed = objects->Remove(id);
  if (!removed) return;
  if (camera) camera->RemoveChild(removed->node.get());
  removed->Destroy();
}

// Matches the live objects to the new command list: those not in it are destroyed, those in it are
// kept but hidden, and new ones are added hidden. Layer colours and the camera go back to neutral.
void Scene2D::OnTimelineStart(TimelineAnimator&, const CommandList& commands, INodeBuildContext& context) {
  if (!layerDescriptions || !descriptions) return;
  SetBuildContext(context);
  if (!objects) objects.emplace();
  for (auto& layer : layers) {
    if (!layer) continue;
    layer->color = layer->baseColor = Runtime::Color::White();
    layer->saturation = layer->baseSaturation = 1;
    ApplyColor(*layer);
  }
  auto prepared = PrepareObjects(commands, nullptr);
  if (!prepared) return;
  // Ids returns copies, so destroying objects inside the loop does not disturb it.
  for (auto& id : objects->Ids()) {
    auto* p = prepared->Find(id);
    if (p == nullptr) {
      DestroyObject(id);
      continue;
    }
    auto* object = objects->Find(id);
    object->SetVisible(false);
    object->node->RetainChildren(p->nameIndices);
    object->ReleaseImposter();
  }
  for (auto& [id, p] : *prepared) {
    if (objects->Find(id) == nullptr) {
      auto& added = objects->Add(std::make_shared<SceneObject>(id, camera.get()));
      added.SetVisible(false);
    }
    objects->Find(id)->varCommands = p.varCommands;
  }
  UpdateDrawOrder();
  lastCamera = ScenePlacement{0, 0, 1};
  SetCamera({0, 0}, 1);
}

// Layers and objects get separate depth bands. With spacing 1, two layers and three objects, the
// layers get 6 and 3 and the objects 0, -1 and -2.
void Scene2D::UpdateDrawOrder() {
  if (!objects) return;
  const float spacing = _objectZSpacing;
  const size_t layerCount = layers.size();
  const float n = static_cast<float>(objects->Size());
  for (size_t i = 0; i < layerCount; ++i)
    if (layers[i]) layers[i]->SetDepth(spacing * n * static_cast<float>(layerCount - i));
  std::vector<SceneObject*> sorted;
  sorted.reserve(objects->Size());
  for (auto& o : *objects) sorted.push_back(o.get());
  // The stable sort keeps ties in map order, and the orders are then renumbered without gaps: 5,
  // 2, 5 become 1, 0, 2.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SceneObject* a, const SceneObject* b) { return a->order < b->order; });
  for (size_t k = 0; k < sorted.size(); ++k) {
    sorted[k]->order = static_cast<int>(k);
    sorted[k]->SetDepth(-spacing * static_cast<float>(k));
  }
}

void Scene2D::ApplyColor(SceneLayer& layer, SceneObject& object) {
  if (!object.node) return;
  object.node->ApplyLayerColor(layer.Name, layer.color * object.color, layer.saturation * object.saturation);
}

void Scene2D::ApplyColor(SceneLayer& layer) {
  if (!objects) return;
  for (auto& o : *objects) ApplyColor(layer, *o);
}

void Scene2D::ApplyColor(SceneObject& object) {
  for (auto& l : layers)
    if (l) ApplyColor(*l, object);
}

std::pair<int, int> Scene2D::DeviceScreenSize() {
  if (Runtime::World::Current() == nullptr) return {0, 0};
  return {Runtime::Input::ScreenWidth(), Runtime::Input::ScreenHeight()};
}

void Scene2D::UpdateModule(TimelineAnimator&, float dt) {
  auto [w, h] = DeviceScreenSize();
  if (w != screenWidth || h != screenHeight) {
    screenWidth = w;
    screenHeight = h;
    RelayoutLayers();
  }
  if (objects) {
    try {
      // Objects are held for the loop: an update may remove objects from the map.
      std::vector<std::shared_ptr<SceneObject>> current(objects->begin(), objects->end());
      for (auto& o : current) o->Update(dt);
    } catch (...) {
      // Ends this frame's object loop.
    }
  }
  // Runs after the objects' own update, so that update cannot overwrite a dragged position in the
  // same frame, and still runs if the loop threw.
  DragStep();
}

// --- Lookups ---

SceneObject* Scene2D::FindObject(const std::string& objectId, const std::string&) const {
  if (!objects || objectId.empty()) return nullptr;
  return objects->Find(objectId);
}

std::shared_ptr<NodeDescription> Scene2D::FindDescription(const std::string& id) const {
  if (!descriptions) return nullptr;
  auto it = descriptions->find(id);
  return it == descriptions->end() ? nullptr : it->second;
}

SceneLayer* Scene2D::FindLayer(const std::string& name) const {
  for (auto& l : layers)
    if (l && l->Name == name) return l.get();
  return nullptr;
}

// --- Camera ---

void Scene2D::SetCamera(const Vector2& p, float s) {
  // Written as a negated comparison so that NaN is refused together with zero and negative scales.
  if (!(s >= std::numeric_limits<float>::denorm_min()) || !camera) return;
  // Zooming keeps the canvas centre in place: width 1000, s = 2 and p.x = 0 give x = -500, and
  // point 500 lands on -500 + 2 * 500 = 500. With p.x = 100 it is point 600 that lands there.
  const float a = (1 - s) / 2;
  const float w = static_cast<float>(sceneWidth), h = static_cast<float>(sceneHeight);
  camera->SetPosition(a * w - p.x * s, a * h - p.y * s);
  camera->SetScale(s);
}

// Equal steps of t multiply the scale by equal factors: from 1 to 4, t = 0.5 gives 2.
void Scene2D::LerpCamera(const Vector2& p0, float s0, const Vector2& p1, float s1, float t) {
  constexpr float kMin = std::numeric_limits<float>::denorm_min();
  if (!(s0 >= kMin) || !(s1 >= kMin)) return;
  float s;
  Vector2 p;
  // Nearly equal scales go linearly, as k below divides by their difference.
  if (std::fabs(s0 - s1) < 0.01f) {
    s = s0 + (s1 - s0) * t;
    p = p0 + (p1 - p0) * t;
  } else {
    const double l0 = std::log10(static_cast<double>(s0)), l1 = std::log10(static_cast<double>(s1));
    s = static_cast<float>(std::pow(10.0, l0 + (l1 - l0) * t));
    // d is the scale at the mirrored time 1 - t, which takes k from 0 to 1. From 1 to 4 at t =
    // 0.5, d = 2 and k = (4 - 2) / (4 - 1) = 2/3, so the position runs ahead of t while zooming
    // in.
    const float d = static_cast<float>(std::pow(10.0, l1 + (l0 - l1) * t));
    const float k = (s1 - d) / (s1 - s0);
    p = p0 + (p1 - p0) * k;
  }
  SetCamera(p, s);
}

// --- Input, drag mode, conversions ---

Vector2 Scene2D::ScreenToWorld(const Vector2& screen) {
  if (instance == nullptr || !instance->_mainCamera) return screen;
  auto w = instance->_mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y};
}

// Inverts the layout of the first layer that has a camera; u is world units per canvas pixel. Size
// 5 and height 1000 give u = 0.01, so world x = 1 on a canvas 2000 wide is 1 / 0.01 + 1000 = 1100.
Vector2 Scene2D::ScreenToCanvas(const Vector2& screen) const {
  for (auto& l : layers) {
    if (!l || l->camera == nullptr) continue;
    if (sceneHeight == 0) return screen;  // no layout to invert
    auto w = l->camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const float u = 2.0f * l->camera->OrthographicSize() / static_cast<float>(sceneHeight);
    return {w.x / u + static_cast<float>(sceneWidth) / 2.0f, w.y / u + static_cast<float>(sceneHeight) / 2.0f};
  }
  return screen;
}

bool Scene2D::OnInput(int x, int y, int, int) {
  if (!objects) return false;
  std::vector<std::shared_ptr<SceneObject>> current(objects->begin(), objects->end());
  for (auto& o : current) {
    if (!o->IsVisible() || !o->clickTarget) continue;
    try {
      Vector2 w{static_cast<float>(x), static_cast<float>(y)};
      if (_mainCamera) {
        auto p = _mainCamera->ScreenToWorldPoint({w.x, w.y, 0});
        w = {p.x, p.y};
      }
      if (!o->node->HitTest(w)) continue;
    } catch (...) {
      continue;
    }
    std::string target = *o->clickTarget;
    // Cleared before the jump, so another click on the object does not ask for it again.
    o->clickTarget.reset();
    Engine::JumpWhenIdle(target, true, {});
    return true;
  }
  return false;
}

void Scene2D::SetDragMode(bool enabled, DragCallback callback) {
  dragEnabled = enabled;
  dragCallback = std::move(callback);
  draggedId.reset();
}

void Scene2D::EnableDragMode(DragCallback callback) {
  if (instance != nullptr) instance->SetDragMode(true, std::move(callback));
}

// Ends or moves the current drag first, then looks for a new press. The dragged object is kept by
// id and looked up each time, so one removed in the meantime just stops moving.
void Scene2D::DragStep() {
  if (!dragEnabled || Runtime::World::Current() == nullptr) return;
  const Vector2 pointer = Runtime::Input::PointerPosition();
  if (Runtime::Input::PointerReleased()) {
    draggedId.reset();
  } else if (draggedId && objects) {
    if (auto* o = objects->Find(*draggedId)) {
      // The offset keeps the grip point: grabbed at 320 with the object at 300, it is 20, and a
      // pointer at 350 puts the object at 330.
      o->node->SetPosition(ScreenToCanvas(pointer) - grabOffset);
      if (dragCallback) dragCallback(*draggedId, o->node->GetPosition());
    }
  }
  if (!Runtime::Input::PointerPressed() || !objects) return;
  const int sw = Runtime::Input::ScreenWidth(), sh = Runtime::Input::ScreenHeight();
  if (!(pointer.x >= 0 && pointer.y >= 0 && pointer.x < static_cast<float>(sw) && pointer.y < static_cast<float>(sh)))
    return;
  try {
    Vector2 world = pointer;
    if (_mainCamera) {
      auto p = _mainCamera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
      world = {p.x, p.y};
    }
    std::vector<SceneObject*> sorted;
    for (auto& o : *objects) sorted.push_back(o.get());
    // Highest order first, the reverse of UpdateDrawOrder, so among overlapping objects the one
    // given the lowest depth is picked.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SceneObject* a, const SceneObject* b) { return a->order > b->order; });
    for (auto* o : sorted)
      if (o->node->HitTest(world)) {
        draggedId = o->id;
        grabOffset = ScreenToCanvas(pointer) - o->node->GetPosition();
        break;
      }
  } catch (...) {
  }
}

// --- Capture ---

int Scene2D::GetDepth() { return _mainCamera ? static_cast<int>(_mainCamera->Depth()) : 0; }

void Scene2D::RenderToTexture(Runtime::RenderTexture* texture) {
  if (texture == nullptr || !_sceneRenderCamera) return;
  // The camera holds the texture only for this render; the caller owns it.
  std::shared_ptr<Runtime::RenderTexture> target(std::shared_ptr<void>(), texture);
  _sceneRenderCamera->SetTargetTexture(target);
  bool relaid = false;
  // If the sizes differ, the layers are laid out for the texture before the render and for the
  // device again afterwards; otherwise UpdateModule would see a size change on its next run.
  if (screenWidth != texture->Width() || screenHeight != texture->Height()) {
    screenWidth = texture->Width();
    screenHeight = texture->Height();
    RelayoutLayers();
    relaid = true;
  }
  _sceneRenderCamera->Render();
  // Detached at once, because the pointer does not keep the caller's texture alive.
  _sceneRenderCamera->SetTargetTexture(nullptr);
  if (relaid) {
    auto [w, h] = DeviceScreenSize();
    screenWidth = w;
    screenHeight = h;
    RelayoutLayers();
  }
}

// --- Copy and state ---

std::shared_ptr<IEngineModule> Scene2D::CreateInstance(Runtime::Object* parent) {
  auto* own = GetObject();
  auto object = Runtime::Object::Create(own ? own->Name() : "Scene2D", parent);
  // The copy shares cameras, shader and descriptions but takes no objects over; it gets its own
  // root and layers. _root must be set before SetLayers, which creates the layers under it.
  auto copy = std::make_shared<Scene2D>(CopyTag{});
  copy->_objectZSpacing = _objectZSpacing;
  copy->_objectFadeShader = _objectFadeShader;
  copy->_mainCamera = _mainCamera;
  copy->_imposterRenderCamera = _imposterRenderCamera;
  copy->_sceneRenderCamera = _sceneRenderCamera;
  copy->descriptions = descriptions;
  copy->_root = Runtime::Object::Create(_root ? _root->Name() : "Root", object.get());
  object->AttachComponent(copy);
  copy->SetLayers(layerDescriptions ? &*layerDescriptions : nullptr);
  return copy;
}

std::shared_ptr<ModuleState> Scene2D::GetState() {
  auto state = std::make_shared<Scene2DState>();
  state->descriptions = descriptions;
  return state;
}

void Scene2D::SetState(const std::shared_ptr<ModuleState>& state) {
  auto* own = dynamic_cast<Scene2DState*>(state.get());
  // A null state or one of another module's type fails the cast and changes nothing.
  if (own == nullptr) return;
  descriptions = own->descriptions;
}

}  // namespace Scenara::Player
