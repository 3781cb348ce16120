#pragma once
// The DragonBones node: one skeletal animation (an armature of our DragonBones runtime) drawn in
// one scene layer of a scene object. It plays the armature's animations endlessly or scrubbed to
// a fraction of their length, shows the slot displays other nodes ask for, tints and desaturates
// per scene layer, reports its bounds, hit-tests exactly to the drawn texels and lets the player
// drag the bones its description lists (they spring back with a wobble).
//
// Pieces: the description record DragonbonesNode::Description, the factory DragonbonesNode and
// the node DragonbonesNodeInstance. Skeleton and atlas files arrive loaded as one DragonBonesData
// (DragonbonesDataLoader.h). The armature's time moves only in the node's operations.
//
// Ownership: the node owns its armature display (and its scene objects), the materials made for
// its atlases and those made for skins applied to it; Destroy releases them all. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Vector2.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/Texture.h"
#include "runtime/skeleton/dragonbones/Factory.h"
#include "scene2d/Node.h"
#include "scene2d/nodes/TransformNodeInstance.h"

namespace Scenara::Player {

// One loaded DragonBones data set: the parsed skeleton file and, per atlas that loaded, the
// parsed atlas file with its texture (in order of completion).
struct DragonBonesData {
  std::shared_ptr<const nlohmann::json> armature;
  std::vector<std::pair<std::shared_ptr<const nlohmann::json>, std::shared_ptr<Runtime::Texture>>> atlases;
};

class DragonbonesNodeInstance;

namespace Scene2DNodes {

class DragonbonesNode : public INodeFactory {
 public:
  class Description : public NodeDescription {
    SCENARA_RECORD(Description)
   public:
    class Interaction : public Record {
      SCENARA_RECORD(Interaction)
     public:
      class Area : public Record {
        SCENARA_RECORD(Area)
       public:
        float x = 0, y = 0, w = 0, h = 0;
      };
      std::optional<std::string> bone;
      float limitX = 0, limitY = 0, limitR = 0;
      float wobbleFactor = 0.91f;
      float wobbleSpeed = 0.06f;
      float weight = 1;
      float interactRadius = 0;
      std::shared_ptr<Area> interactArea;
      bool drawBorder = false;
    };
    std::optional<std::string> path;
    std::optional<std::vector<std::string>> atlasPaths;
    std::optional<std::string> armature;
    std::optional<std::string> layer;
    std::optional<std::string> animation;
    std::optional<std::vector<std::shared_ptr<Interaction>>> interaction;
  };

  DragonbonesNode();

  std::optional<NodeDescriptionList> ExpandChildren(const NodeDescription& description,
                                                    const NodeVariables& variables) override;
  // Carries the 3 most recently used data sets over into the next state, then asks for this one.
  void CollectResources(IResourceCollector& collector, const NodeDescription& description) override;
  std::shared_ptr<Node> Create(INodeBuildContext& context, const NodeDescription& description,
                               TransformNodeInstance* parent) override;

  // The shader of every armature material (main texture, colour, "SATURATION" with "_Saturation").
  std::shared_ptr<Runtime::Shader> shader;

  // The runtime's factory of named data that every DragonBones node of the current world uses (a
  // fresh one per call without a world).
  static std::shared_ptr<Runtime::DragonBones::Factory> RuntimeFactory();
  // One material per atlas, in list order, each registered with its parsed atlas under `name`.
  static std::vector<std::shared_ptr<Runtime::Material>> CreateAtlasMaterials(
      const std::string& name, const std::shared_ptr<Runtime::Shader>& shader, const DragonBonesData& data);
  static void DestroyMaterials(std::vector<std::shared_ptr<Runtime::Material>>& materials);
  // The resource paths of a description's data: the skeleton path, then the atlas paths.
  static std::vector<std::string> DataPaths(const std::optional<std::string>& path,
                                            const std::optional<std::vector<std::string>>& atlasPaths);
};

}  // namespace Scene2DNodes

// The pointer state of one draggable bone.
struct BoneInteractionState {
  Runtime::DragonBones::Bone* Bone = nullptr;
  std::shared_ptr<const Scene2DNodes::DragonbonesNode::Description::Interaction> Interaction;
  int PointerId = -1;
  Runtime::Vector2 GrabPoint;
  float VelocityX = 0, VelocityY = 0, VelocityR = 0;
  float AccumulatedTime = 0;
};

// The pointer input the bone interaction reads each frame; by default the runtime's input
// snapshot and the scene's screen-to-world mapping. Tests replace it.
struct DragonbonesPointerInput {
  // true: touches (phones and tablets); false: the mouse stands in for one finger.
  bool useTouches = false;
};

class DragonbonesNodeInstance : public Node {
 public:
  using Description = Scene2DNodes::DragonbonesNode::Description;

  DragonbonesNodeInstance(TransformNodeInstance* parent, std::shared_ptr<Runtime::DragonBones::ArmatureDisplay> display,
                          std::vector<std::shared_ptr<Runtime::Material>> materials, const Description& description);
  ~DragonbonesNodeInstance() override;

  void SetDepth(float z) override;
  void SetVisible(bool visible) override;
  void ApplyLayerColor(const std::string& layer, const Runtime::Color& tint, float saturation) override;
  void Animate(const std::string& animation, float t) override;
  bool GetBounds(Runtime::Bounds& bounds) override;
  bool HitTest(const Runtime::Vector2& point) override;
  std::optional<LayerNameList> GetLayers() override;
  void Update(float dt) override;
  void Destroy() override;

  // Asks for a display of a slot by name (absent or unknown: the slot shows nothing), from the
  // next Update on; a later request for the same slot replaces an earlier one.
  void SetSlotDisplay(const std::string& slot, const std::optional<std::string>& display);
  // Slot name -> display names of the default skin, in slot order; none without a default skin.
  const std::map<std::string, std::vector<std::optional<std::string>>>* GetSlotDisplayNames();
  // Slot names in slot order (the order GetSlotDisplayNames' entries were made in).
  const std::vector<std::string>& SlotDisplayOrder() const { return slotDisplayOrder_; }
  // The bone's position in the world; (0, 0) for a bone the armature lacks.
  Runtime::Vector2 GetBoneWorldPosition(const std::string& bone) const;
  // Dresses the armature in the default skin of the data's first armature.
  void ApplySkinData(const std::shared_ptr<DragonBonesData>& data);
  // The engine render layer of the armature object and everything below it.
  void SetLayer(int layer);

  const std::optional<std::string>& Layer() const { return layer_; }
  Runtime::DragonBones::ArmatureDisplay* Display() const { return display_.get(); }
  const std::shared_ptr<Runtime::DragonBones::AnimationState>& CurrentAnimation() const { return current_; }
  const std::vector<std::shared_ptr<Runtime::Material>>& Materials() const { return materials_; }
  bool SaturationEnabled() const { return saturationEnabled_; }
  std::vector<BoneInteractionState>* Interactions() { return interactions_ ? &*interactions_ : nullptr; }

  // The pointer handling of the bone interaction (one step per Update).
  void InteractionStep(float dt);
  void TouchStart(int pointerId, const Runtime::Vector2& screen);
  void TouchMove(BoneInteractionState& state, const Runtime::Vector2& screen);
  // How the current world's pointer reaches the bone interaction.
  static constexpr Runtime::WorldValue<DragonbonesPointerInput, "DragonbonesNodeInstance::pointerInput"> pointerInput{};

 private:
  Runtime::Vector2 PointerToArmature(const Runtime::Vector2& screen) const;

  std::shared_ptr<Runtime::DragonBones::ArmatureDisplay> display_;
  std::vector<std::shared_ptr<Runtime::Material>> materials_;
  std::vector<std::shared_ptr<Runtime::Material>> skinMaterials_;
  std::shared_ptr<Runtime::DragonBones::AnimationState> current_;
  std::optional<std::string> layer_;
  std::optional<std::map<std::string, std::vector<std::optional<std::string>>>> slotDisplayNames_;
  std::vector<std::string> slotDisplayOrder_;
  bool saturationEnabled_ = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> pendingDisplays_;
  bool displaysDirty_ = false;
  std::optional<std::vector<BoneInteractionState>> interactions_;
};

}  // namespace Scenara::Player
