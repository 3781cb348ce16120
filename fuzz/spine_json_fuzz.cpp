// Fuzzes the Spine skeleton reader and poses what it accepts: no crash, no hang, no read out of
// bounds. The input is a skeleton document, or an atlas text, a NUL byte and a skeleton document
// (then attachments take their regions from that atlas).
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/skeleton/spine/AnimationState.h"
#include "runtime/skeleton/spine/Atlas.h"
#include "runtime/skeleton/spine/Skeleton.h"
#include "runtime/skeleton/spine/SkeletonJson.h"

using namespace Scenara::Runtime::Spine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto split = input.find('\0');
  std::shared_ptr<Atlas> atlas;
  std::string_view json = input;
  if (split != std::string_view::npos) {
    atlas = Atlas::Parse(input.substr(0, split));
    json = input.substr(split + 1);
  }
  auto skeletonData = ReadSkeletonJson(json, atlas);
  if (!skeletonData) return 0;
  Skeleton skeleton(skeletonData);
  AnimationState state(skeletonData);
  for (const auto& skin : skeletonData->skins) {
    skeleton.SetSkin(skin.get());
    skeleton.SetSlotsToSetupPose();
  }
  std::vector<float> vertices;
  size_t played = 0;
  for (const auto& animation : skeletonData->animations) {
    if (++played > 8) break;
    auto entry = state.SetAnimation(static_cast<int>(played % 3), &animation, played % 2 == 0);
    entry->SetMixDuration(0.1f);
    for (float dt : {0.0f, 0.05f, 0.3f, 1.7f}) {
      state.Update(dt);
      state.Apply(skeleton);
      skeleton.UpdateWorldTransform();
      for (const Slot& slot : skeleton.Slots()) {
        if (!slot.attachment) continue;
        vertices.resize(static_cast<size_t>(slot.attachment->DrawVertexCount()) * 2);
        skeleton.ComputeWorldVertices(slot, vertices);
      }
    }
  }
  return 0;
}
