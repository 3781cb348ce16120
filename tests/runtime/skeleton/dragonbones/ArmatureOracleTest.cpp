// Poses of the dragon fixture against expected values computed by the JavaScript DragonBones
// runtime (tests/oracle/dragonbones/oracle.mjs made fixtures/dragonbones/expected_poses.json):
// bone world matrices, display indices, draw order and mesh world vertices, at several times
// of a looping and a play-once animation, reached by seeking and by advancing frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "DragonBonesTestSupport.h"

namespace Scenara::Runtime::DragonBones {
namespace {

using Testing::DragonFactory;
using Testing::ReadJson;

// Compares armature poses with the entries of expected_poses.json, within this tolerance for
// matrix and vertex values, while display index and draw position must be equal. Both tests pass
// their posed armature to ExpectPose: one jumps to the entry's time, the other arrives there in
// small steps, which also exercises state carried from frame to frame.
constexpr double kTolerance = 1e-3;

// An ASSERT in here leaves only this function, so a missing bone ends this pose and the caller
// goes on to its next entry.
void ExpectPose(const Armature& armature, const nlohmann::json& expected, const std::string& label) {
  for (const auto& [name, m] : expected["bones"].items()) {
    const Bone* bone = armature.GetBone(name);
    ASSERT_NE(bone, nullptr) << label << " bone " << name;
    const Matrix& g = bone->GlobalMatrix();
    // The order has to match the six numbers stored for each bone in the JSON.
    const float got[6] = {g.a, g.b, g.c, g.d, g.tx, g.ty};
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(got[i], m[i].get<double>(), kTolerance) << label << " bone " << name << " matrix[" << i << "]";
  }
  for (const auto& [name, s] : expected["slots"].items()) {
    const Slot* slot = armature.GetSlot(name);
    ASSERT_NE(slot, nullptr) << label << " slot " << name;
    EXPECT_EQ(slot->DisplayIndex(), s["displayIndex"].get<int>()) << label << " slot " << name;
    EXPECT_EQ(slot->ZOrder(), s["zOrder"].get<int>()) << label << " slot " << name << " draw position";
    // Slots without recorded vertices are compared by index and draw position alone.
    if (!s.contains("vertices")) continue;
    const auto& want = s["vertices"];
    const auto& got = slot->WorldVertices();
    ASSERT_EQ(got.size(), want.size()) << label << " slot " << name;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], want[i].get<double>(), kTolerance) << label << " slot " << name << " vertex value " << i;
  }
}

TEST(DragonBonesOracleTest, SeekingMatchesTheReferenceRuntime) {
  auto factory = DragonFactory();
  auto expected = ReadJson("expected_poses.json");
  for (const auto& entry : expected["dragon"]) {
    // A new armature for each entry keeps one seek from influencing the next.
    auto armature = factory->BuildArmature("dragon", "dragon");
    ASSERT_NE(armature, nullptr);
    const std::string animation = entry["animation"];
    const float time = entry["time"];
    auto state = armature->GetAnimation().Play(animation);
    ASSERT_NE(state, nullptr);
    state->SetCurrentTime(time);
    // Seeking sets only the time; this call brings the pose up to it.
    armature->AdvanceTime(0);
    ExpectPose(*armature, entry, animation + " at " + std::to_string(time));
  }
}

TEST(DragonBonesOracleTest, AdvancingFrameByFrameMatchesTheReferenceRuntime) {
  auto factory = DragonFactory();
  auto expected = ReadJson("expected_poses.json");
  for (const std::string animation : {"wave", "jump"}) {
    auto armature = factory->BuildArmature("dragon", "dragon");
    armature->GetAnimation().Play(animation);
    double now = 0;
    // Entries of one animation must come in rising time, because `now` is not reset between them.
    for (const auto& entry : expected["dragon"]) {
      if (entry["animation"] != animation) continue;
      const double time = entry["time"];
      // Small uneven steps up to the expected time.
      while (time - now > 1e-9) {
        float step = static_cast<float>(std::min(time - now, 1.0 / 45));
        armature->AdvanceTime(step);
        // Adds the float that was really passed on, so `now` follows the armature's clock and not
        // the unrounded one.
        now += step;
      }
      // An entry at time 0 takes no step above, so this call is what poses it.
      armature->AdvanceTime(0);
      ExpectPose(*armature, entry, animation + " advanced to " + std::to_string(time));
    }
  }
}

}  // namespace
}  // namespace Scenara::Runtime::DragonBones
