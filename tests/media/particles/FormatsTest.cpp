// Bundle and atlas documents, the ease table and the sprite geometry of atlas frames.
#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <string>

#include "media/particles/BundleData.h"
#include "media/particles/ParticleEasing.h"
#include "media/particles/ParticleSprite.h"

namespace Scenara::Player::Particles {
namespace {

// Inline JSON goes through ReadBundle and ReadAtlas, and the parsed structures are checked field
// by field, including absent, mistyped and out-of-range values. The ease functions are compared
// with tabulated curves, then their array forms with the single calls. The sprite tests parse
// kAtlas again and check the corners, texture points and frame choice derived from its frames, so
// a change to that text affects the atlas test and both sprite tests. Each test parses its own
// copy and shares no mutable state with the others.
TEST(BundleDataTest, MembersDefaultsListsAndLookups) {
  std::string error;
  auto b = ReadBundle(R"({
    "name": "fx", "maxParticles": 5,
    "emitters": [
      {"id": 3, "name": "spark", "core": {"type": "ring", "params": {"radius": 12.5, "uniform": true}},
       "spawnCountMin": 1, "spawnCountMax": 3, "duration": 0.5, "useGravity": true, "gravity": 0.2,
       "particleSettings": {"componentID": "dot", "useTint": true, "tintStart": 16711680, "tintEnd": 4294967295,
                            "spawn": {"onBounce": [{"type": 1, "id": 9, "adoptRotation": true}]},
                            "unknownMember": [1, 2, 3]}},
      {"id": 3, "name": "second with the same id"},
      {"id": 4, "name": "spark", "spawnCountMin": "not a number"}
    ],
    "sequences": [{"id": 3, "delay": 0.25, "effects": [{"componentType": 2, "componentId": "4", "delay": 1}]}]
  })", &error);
  ASSERT_TRUE(b) << error;
  // The second entry with id 3 is kept, not dropped or merged, so the lookups below really have
  // duplicates to choose from.
  EXPECT_EQ(b->emitters.size(), 3u);
  // First match wins for ids and names; ids of emitters and sequences are separate.
  EXPECT_EQ(b->FindEmitter(3)->name, "spark");
  // Entries 0 and 2 are both called "spark"; getting id 3 and not 4 shows that the earlier one in
  // document order is returned.
  EXPECT_EQ(b->FindEmitterByName("spark")->id, 3);
  // Names compare case-sensitively, and a miss is a null pointer, so callers must test the result
  // before using it.
  EXPECT_EQ(b->FindEmitterByName("Spark"), nullptr);
  EXPECT_EQ(b->FindSequence(3)->effects.at(0).componentId, "4");
  // 4 is the id of an emitter only, so a lookup that mixed the two lists would find something
  // here.
  EXPECT_EQ(b->FindSequence(4), nullptr);
  const Emitter& e = *b->FindEmitter(3);
  EXPECT_EQ(e.core.type, "ring");
  EXPECT_FLOAT_EQ(e.core.params.radius, 12.5f);
  EXPECT_TRUE(e.core.params.uniform);
  EXPECT_FALSE(e.infinite);
  const Settings& s = e.particleSettings;
  // 16711680 is 0xFF0000. The mask limits the check to the three colour bytes and leaves the top
  // byte open.
  EXPECT_EQ(s.tintStart & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(s.tintEnd & 0xFFFFFFu, 0xFFFFFFu);
  // Absent lists are empty, a wrong type keeps the zero value.
  EXPECT_TRUE(s.childs.empty());
  EXPECT_TRUE(s.spawn.onStart.empty());
  // The size is asserted before indexing, because reading element 0 of an empty vector would be
  // undefined behaviour.
  ASSERT_EQ(s.spawn.onBounce.size(), 1u);
  EXPECT_EQ(s.spawn.onBounce[0].type, 1);
  EXPECT_TRUE(s.spawn.onBounce[0].adoptRotation);
  // The text value costs only this one field: the emitter itself stays in the list, and the count
  // reads as 0.
  EXPECT_EQ(b->emitters[2].spawnCountMin, 0);
  EXPECT_TRUE(b->emitters[1].particleSettings.componentID.empty());
}

// Converting a double to an integer or float type that cannot hold it is undefined in C++, so the
// limits have to be applied before the conversion. The inputs overshoot in both directions, and
// 2.75 shows that ordinary values pass unchanged.
TEST(BundleDataTest, NumbersAreClampedToFiniteRanges) {
  auto b = ReadBundle(R"({"emitters": [{"id": 1e300, "gravity": 1e300, "floorY": -1e39,
                                         "spawnCountMax": 99999999999, "duration": 2.75,
                                         "particleSettings": {"tintStart": -1}}]})");
  ASSERT_TRUE(b);
  const Emitter& e = b->emitters[0];
  EXPECT_EQ(e.id, INT32_MAX);
  EXPECT_EQ(e.gravity, kMaxMagnitude);
  // The sign survives the clamp: a large negative number ends at the negative limit, not at zero
  // or at the positive one.
  EXPECT_EQ(e.floorY, -kMaxMagnitude);
  EXPECT_EQ(e.spawnCountMax, INT32_MAX);
  EXPECT_FLOAT_EQ(e.duration, 2.75f);
  // Colours follow another rule than counts: -1 becomes all bits set instead of being clamped to
  // 0.
  EXPECT_EQ(e.particleSettings.tintStart, 0xFFFFFFFFu);
}

// Both readers must refuse the same texts for the same reason. The rows also fix the order of the
// checks: forty nested arrays are well-formed JSON but no object, yet the depth is reported; a
// long run of spaces is no JSON at all, yet the size is reported.
TEST(BundleDataTest, BadDocumentsGiveAReason) {
  struct Case {
    const char* name;
    std::string text;
    // Only a fragment of the message, so the rest of its wording may change without breaking the
    // test.
    const char* reason;
  } cases[] = {
      {"not JSON", "{\"emitters\": [", "not valid JSON"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"too deep", std::string(40, '[') + std::string(40, ']'), "nests deeper"},
      {"too large", std::string(kMaxDocumentBytes + 1, ' '), "larger than"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadBundle(c.text, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // Without clearing, the reason left by ReadBundle could satisfy the check on ReadAtlas even if
    // that reader reported nothing.
    error.clear();
    EXPECT_FALSE(ReadAtlas(c.text, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // Brackets inside strings do not count as nesting.
  EXPECT_TRUE(ReadBundle("{\"name\": \"" + std::string(100, '[') + "\"}"));
}

// The "turned" frame has its width and height swapped between "frame" and "spriteSourceSize", as
// its region lies sideways in the atlas. The mc_run frames carry distinct x values so that a test
// can tell which one was picked, and mc_runner_0 shares their prefix only up to the missing
// underscore.
const char* kAtlas = R"({
  "frames": {
    "dot": {"frame": {"x": 10, "y": 20, "w": 64, "h": 32}, "rotated": false,
            "spriteSourceSize": {"x": 0, "y": 0, "w": 64, "h": 32}, "pivot": {"x": 0.5, "y": 0.5}},
    "turned": {"frame": {"x": 100, "y": 0, "w": 16, "h": 8}, "rotated": true,
               "spriteSourceSize": {"w": 8, "h": 16}, "pivot": {"x": 0.5, "y": 0.5}},
    "mc_run_10": {"frame": {"x": 10, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"w": 4, "h": 4}},
    "mc_run_9": {"frame": {"x": 9, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"w": 4, "h": 4}},
    "mc_run_00": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"w": 4, "h": 4}},
    "mc_runner_0": {"frame": {"x": 50, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"w": 4, "h": 4}}
  },
  "meta": {"image": "fx.png", "size": {"w": 128, "h": 64}, "scale": "1"}
})";

TEST(AtlasDataTest, FramesMetaAndImagePath) {
  std::string error;
  auto a = ReadAtlas(kAtlas, &error);
  ASSERT_TRUE(a) << error;
  ASSERT_EQ(a->frames.size(), 6u);
  const Frame& dot = a->frames.at("dot");
  EXPECT_FLOAT_EQ(dot.frame.x, 10);
  EXPECT_FLOAT_EQ(dot.frame.h, 32);
  EXPECT_FLOAT_EQ(dot.spriteSourceSize.w, 64);
  EXPECT_TRUE(a->frames.at("turned").rotated);
  EXPECT_EQ(a->meta.image, "fx.png");
  EXPECT_EQ(a->meta.scale, "1");
  // A bare image name is taken relative to the folder of the atlas document; with no folder in the
  // document's path it stays bare.
  EXPECT_EQ(AtlasImagePath("bundles/fire/fx.json", *a), "bundles/fire/fx.png");
  EXPECT_EQ(AtlasImagePath("fx.json", *a), "fx.png");
  a->meta.image = "shared/atlas.png";  // a path with "/" is used as it stands
  EXPECT_EQ(AtlasImagePath("bundles/fire/fx.json", *a), "shared/atlas.png");
  a->meta.image.clear();
  // An atlas without an image gives an empty path, not the folder "bundles/fire/".
  EXPECT_EQ(AtlasImagePath("bundles/fire/fx.json", *a), "");
}

// Expected values from the textbook forms, at (t, b = 2, c = 3, d = 2) for t = 0.3, 0.9, 1.4.
TEST(ParticleEasingTest, EveryNameMatchesItsCurve) {
  // The parameters are elapsed time, start value, change and duration. For example, linear at 0.3
  // gives 2 + 3 * 0.3 / 2 = 2.45, and easeInQuad gives 2 + 3 * 0.15 * 0.15 = 2.0675. The times 0.3
  // and 0.9 lie in the first half of the duration and 1.4 in the second, so both branches of the
  // InOut curves are reached.
  struct Case {
    const char* name;
    float expected[3];
  } cases[] = {
      {"linear", {2.450000, 3.350000, 4.100000}},
      {"easeInQuad", {2.067500, 2.607500, 3.470000}},
      {"easeOutQuad", {2.832500, 4.092500, 4.730000}},
      {"easeInOutQuad", {2.135000, 3.215000, 4.460000}},
      {"easeInCubic", {2.010125, 2.273375, 3.029000}},
      {"easeOutCubic", {3.157625, 4.500875, 4.919000}},
      {"easeInOutCubic", {2.040500, 3.093500, 4.676000}},
      {"easeInQuart", {2.001519, 2.123019, 2.720300}},
      {"easeOutQuart", {3.433981, 4.725481, 4.975700}},
      {"easeInOutQuart", {2.012150, 2.984150, 4.805600}},
      {"easeInQuint", {2.000228, 2.055358, 2.504210}},
      {"easeOutQuint", {3.668884, 4.849015, 4.992710}},
      {"easeInOutQuint", {2.003645, 2.885735, 4.883360}},
      {"easeInSine", {2.082890, 2.718782, 3.638029}},
      {"easeOutSine", {2.700336, 3.948344, 4.673020}},
      {"easeInOutSine", {2.163490, 3.265348, 4.381678}},
      {"easeInExpo", {2.008286, 2.066291, 2.375000}},
      {"easeOutExpo", {3.939340, 4.867417, 4.976562}},
      {"easeInOutExpo", {2.011719, 2.750000, 4.906250}},
      {"easeInCirc", {2.033942, 2.320914, 2.857571}},
      {"easeOutCirc", {3.580348, 4.505494, 4.861818}},
      {"easeInOutCirc", {2.069091, 2.846165, 4.700000}},
      {"easeInElastic", {2.004143, 2.033146, 2.375000}},
      {"easeOutElastic", {6.060660, 5.132583, 5.011719}},
      {"easeInOutElastic", {1.988988, 2.130236, 4.928183}},
      {"easeInBack", {1.912497, 1.704835, 2.278603}},
      {"easeOutBack", {3.710851, 5.195758, 5.240599}},
      {"easeInOutBack", {1.795281, 2.778218, 5.236500}},
      {"easeInBounce", {2.164531, 2.749531, 2.958125}},
      {"easeOutBounce", {2.510469, 4.456719, 4.791875}},
      {"easeInOutBounce", {2.104062, 3.386563, 4.865000}},
  };
  // A curve added to the table without a row here fails at this line.
  ASSERT_EQ(std::size(cases), ParticleEasing::Names().size());
  const float times[3] = {0.3f, 0.9f, 1.4f};
  for (const auto& c : cases) {
    EaseFunction f = ParticleEasing::Lookup(c.name);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f(times[k], 2, 3, 2), c.expected[k], 2e-4f) << c.name << " at " << times[k];
    // Start and end values, and a duration of 0 (or less) gives the end.
    EXPECT_NEAR(f(0, 2, 3, 2), 2.0f, 1e-5f) << c.name;
    // At t = d the value is start plus change, 2 + 3 = 5.
    EXPECT_NEAR(f(2, 2, 3, 2), 5.0f, 1e-5f) << c.name;
    // Dividing 0 by a duration of 0 would give NaN, so the guard must come before the division;
    // the exact comparison shows that the end value is returned directly.
    EXPECT_EQ(f(0, 2, 3, 0), 5.0f) << c.name;
    EXPECT_EQ(f(0.5f, 2, 3, -1), 5.0f) << c.name;
    // Comparisons with NaN are false, so a guard written as d <= 0 would let this duration
    // through.
    EXPECT_EQ(f(0, 2, 3, NAN), 5.0f) << c.name;
    // Lookup answers unknown names with the linear function, so a curve missing from its table
    // would otherwise show up only as wrong numbers.
    if (std::string(c.name) != "linear") EXPECT_NE(f, ParticleEasing::Linear()) << c.name;
  }
}

// All durations go through one call of the array form, so good, zero, negative and NaN durations
// stand side by side and each element has to be guarded on its own. The results must be equal, not
// just close.
TEST(ParticleEasingTest, ArrayFormsGiveTheSameValuesAsSingleCalls) {
  // Times across the duration and beyond it, durations that are positive, zero, negative and NaN.
  std::vector<float> t, b, c, d;
  for (float dur : {2.0f, 0.5f, 0.0f, -1.0f, NAN})
    for (float time : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f, 1.4f, 2.0f, 2.5f}) {
      t.push_back(time);
      b.push_back(2.0f);
      c.push_back(-3.0f);
      d.push_back(dur);
    }
  std::vector<float> out(t.size());
  for (std::string_view name : ParticleEasing::Names()) {
    EaseFunction f = ParticleEasing::Lookup(name);
    ParticleEasing::Many(f)(t.data(), b.data(), c.data(), d.data(), out.data(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      const float single = f(t[i], b[i], c[i], d[i]);
      // NaN is unequal to itself, so a NaN result needs its own check before the equality test.
      if (std::isnan(single)) EXPECT_TRUE(std::isnan(out[i])) << name << " " << i;
      else EXPECT_EQ(out[i], single) << name << " at t " << t[i] << " d " << d[i];
    }
  }
}

// Lookup matches the whole name exactly: other capitals, an empty name and a trailing space all
// fall back to linear.
TEST(ParticleEasingTest, UnknownNamesAreLinearAndBackOvershoots) {
  for (const char* name : {"EaseInSine", "", "easeinsine", "easeInSine "})
    EXPECT_EQ(ParticleEasing::Lookup(name), ParticleEasing::Linear()) << name;
  EaseFunction back = ParticleEasing::Lookup("easeOutBack");
  float peak = 0, at = 0;
  for (int i = 0; i <= 100; ++i) {
    float v = back(i / 100.0f, 0, 1, 1);
    // The comma keeps both assignments under the one condition, so the time recorded belongs to
    // the recorded peak.
    if (v > peak) peak = v, at = i / 100.0f;
  }
  EXPECT_NEAR(peak, 1.1f, 0.005f);
  EXPECT_NEAR(at, 0.58f, 0.02f);
}

// Corners are relative to the particle's position, and corner k shows texture point k. For "dot"
// with a centred anchor, x runs from -32 to 32 and the points from 10 to 10 + 64 = 74; corner y 16
// pairs with point y 20 + 32 = 52, so y grows downwards in the picture.
TEST(ParticleSpriteTest, StaticFrameCornersPointsAndQuad) {
  auto atlas = ReadAtlas(kAtlas);
  ASSERT_TRUE(atlas);
  struct Case {
    const char* key;
    float anchorX, anchorY;
    std::array<Vector2, 4> corners, points;
    // Half width and half height, then the offset of the quad's centre from the anchor: (32, 16)
    // for the 64 by 32 frame anchored at its top left, (0, 0) when centred.
    Vector4 quad;
    bool turned;
  } cases[] = {
      {"dot", 0.5f, 0.5f, {{{-32, 16}, {32, 16}, {32, -16}, {-32, -16}}},
       {{{10, 52}, {74, 52}, {74, 20}, {10, 20}}}, {32, 16, 0, 0}, false},
      // Anchor at the top left: the particle's position is the corner showing the top left pixel.
      {"dot", 0.0f, 0.0f, {{{0, 32}, {64, 32}, {64, 0}, {0, 0}}},
       {{{10, 52}, {74, 52}, {74, 20}, {10, 20}}}, {32, 16, 32, 16}, false},
      {"turned", 0.5f, 0.5f, {{{-4, 8}, {4, 8}, {4, -8}, {-4, -8}}},
       {{{116, 8}, {116, 0}, {100, 0}, {100, 8}}}, {4, 8, 0, 0}, true},
  };
  for (const auto& c : cases) {
    StaticParticleSprite s(atlas->frames.at(c.key), c.anchorX, c.anchorY);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(s.GetCorners()[k].x, c.corners[k].x) << c.key << " corner " << k;
      EXPECT_FLOAT_EQ(s.GetCorners()[k].y, c.corners[k].y) << c.key << " corner " << k;
      // A static sprite has a single frame, so the age passed here must not change the points.
      EXPECT_FLOAT_EQ(s.GetUVs(3.0f)[k].x, c.points[k].x) << c.key << " point " << k;
      EXPECT_FLOAT_EQ(s.GetUVs(3.0f)[k].y, c.points[k].y) << c.key << " point " << k;
    }
    EXPECT_FLOAT_EQ(s.GetQuad().x, c.quad.x);
    EXPECT_FLOAT_EQ(s.GetQuad().y, c.quad.y);
    EXPECT_FLOAT_EQ(s.GetQuad().z, c.quad.z);
    EXPECT_FLOAT_EQ(s.GetQuad().w, c.quad.w);
    EXPECT_EQ(s.GetFrameRect(0).turned, c.turned);
  }
}

TEST(ParticleSpriteTest, ClipFramesInKeyOrderStepWithAge) {
  auto atlas = ReadAtlas(kAtlas);
  ASSERT_TRUE(atlas);
  Settings s;
  // Type 1 makes componentID the name of a clip, which is matched against keys of the form
  // mc_<name>_<suffix>.
  s.componentType = 1;
  s.componentID = "run";
  // Keys sort as text: mc_run_00, mc_run_10, mc_run_9 (mc_runner_0 is another clip).
  auto clip = MakeParticleSprite(s, *atlas, 0.1f);
  ASSERT_TRUE(clip);
  // The z of the rectangle is the frame's x in the atlas, which identifies the frame.
  auto frameX = [&](float age) { return clip->GetFrameRect(age).rect.z; };
  EXPECT_EQ(frameX(0.0f), 0);
  EXPECT_EQ(frameX(0.15f), 10);
  EXPECT_EQ(frameX(0.25f), 9);
  EXPECT_EQ(frameX(5.0f), 9);  // held at the last frame without loop

  // Four frames at 10 per second, with and without loop.
  std::vector<Frame> four(4);
  // Widths run from 8 to 11 so that a quad following the current frame would differ from one fixed
  // to the first.
  for (int i = 0; i < 4; ++i) four[i].frame = {float(i), 0, 1, 1}, four[i].spriteSourceSize = {0, 0, float(8 + i), 8}, four[i].pivot = {0.5f, 0.5f};
  std::vector<const Frame*> ptrs{&four[0], &four[1], &four[2], &four[3]};
  struct Case {
    float age;
    // The index is the age divided by the frame time, then limited or wrapped: 0.45 / 0.1 gives 4,
    // which is held at 3 or wraps to 0. Negative ages give the first frame. 1e30 would overflow an
    // integer index, so it must be dealt with before the conversion. The ages avoid multiples of
    // 0.1, where rounding could tip either way.
    size_t held, looped;
  } cases[] = {{0.25f, 2, 2}, {0.75f, 3, 3}, {0.45f, 3, 0}, {-1.0f, 0, 0}, {1e30f, 3, 0}};
  AnimatedParticleSprite held(ptrs, 0.5f, 0.5f, 0.1f, false), looped(ptrs, 0.5f, 0.5f, 0.1f, true);
  for (const auto& c : cases) {
    EXPECT_EQ(held.FrameIndex(c.age), c.held) << c.age;
    EXPECT_EQ(looped.FrameIndex(c.age), c.looped) << c.age;
  }
  // Every frame draws at the first frame's size; speed 0 holds the first frame.
  EXPECT_FLOAT_EQ(held.GetQuad().x, 4.0f);
  EXPECT_FLOAT_EQ(held.GetCorners()[1].x, 4.0f);
  EXPECT_EQ(held.GetFrameRect(0.35f).rect.z, 3.0f);
  // With a frame time of 0 the division has no usable result, so even a looping clip must stay at
  // its first frame.
  AnimatedParticleSprite still(ptrs, 0.5f, 0.5f, 0.0f, true);
  EXPECT_EQ(still.FrameIndex(100.0f), 0u);

  // Missing frames, missing clips and other component types give no sprite.
  s.componentID = "none";
  EXPECT_FALSE(MakeParticleSprite(s, *atlas, 0.1f));
  // Type 0 reads componentID as the key of a single frame, so "none" fails here for a different
  // reason than as a clip.
  s.componentType = 0;
  EXPECT_FALSE(MakeParticleSprite(s, *atlas, 0.1f));
  s.componentID = "dot";
  EXPECT_TRUE(MakeParticleSprite(s, *atlas, 0.1f));
  // The id still names an existing frame; the type alone causes the refusal.
  s.componentType = 2;
  EXPECT_FALSE(MakeParticleSprite(s, *atlas, 0.1f));
}

}  // namespace
}  // namespace Scenara::Player::Particles
