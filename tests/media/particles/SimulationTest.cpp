// Emitters, cores, sequences, particles and the effect player, simulated without a scene (no
// World: nothing is drawn) with a seeded random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "media/particles/ParticleEffectPlayer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"

namespace Scenara::Player::Particles {
namespace {

constexpr float kPi = 3.14159265358979f;

const char* kAtlas = R"({"frames": {"dot": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8},
                                            "spriteSourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 0.5}}},
                         "meta": {"image": "dot.png"}})";

// A bundle from emitter and sequence JSON; each emitter gets the "dot" frame unless it names one.
struct Fixture {
  std::shared_ptr<ParticleBundle> bundle;
  Runtime::Random rng{1234};

  explicit Fixture(const std::string& emitters, const std::string& sequences = "[]") {
    std::string error;
    bundle = ParticleBundle::FromDocuments(R"({"emitters": )" + emitters + R"(, "sequences": )" + sequences + "}",
                                           kAtlas, nullptr, &error);
    EXPECT_TRUE(bundle) << error;
  }
  std::unique_ptr<ParticleEffectPlayer> Play(const char* name = "main", ParticleBudget budget = {}) {
    return bundle->Spawn(name, nullptr, &rng, budget);
  }
};

// An emitter record as JSON, with particle settings that show the dot for `life` seconds.
std::string EmitterJson(int id, const std::string& name, const std::string& extra,
                        const std::string& settings = "", float life = 10.0f) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", )" + extra +
         R"(, "particleSettings": {"componentID": "dot", "durationMin": )" + std::to_string(life) +
         R"(, "durationMax": )" + std::to_string(life) + (settings.empty() ? "" : ", " + settings) + "}}";
}

TEST(EmitterTest, BurstCountsAndOneShotBursts) {
  struct Case {
    int min, max;
    std::set<size_t> allowed;
  } cases[] = {{1, 1, {1}}, {1, 2, {1}}, {2, 5, {2, 3, 4}}, {10, 11, {10}}, {3, 0, {3}}};
  for (const auto& c : cases) {
    Fixture f("[" +
              EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": )" + std::to_string(c.min) +
                                         R"(, "spawnCountMax": )" + std::to_string(c.max)) +
              "]");
    std::set<size_t> seen;
    for (int run = 0; run < 40; ++run) {
      auto player = f.Play();
      player->Update(1.0f / 30);
      seen.insert(player->Particles().Size());
      // One burst in the first step, and the emitter is done in that step.
      EXPECT_TRUE(player->Effects().empty()) << c.min << ".." << c.max;
      size_t n = player->Particles().Size();
      player->Update(1.0f / 30);
      EXPECT_EQ(player->Particles().Size(), n) << "particles outlive their burst emitter";
    }
    EXPECT_EQ(seen, c.allowed) << c.min << ".." << c.max;
  }
}

TEST(EmitterTest, BurstScheduleAndCatchUp) {
  Fixture f("[" +
            EmitterJson(1, "main",
                        R"("infinite": true, "spawnFrequencyMin": 0.1, "spawnFrequencyMax": 0.1,
                           "spawnCountMin": 1, "spawnCountMax": 2)") +
            "]");
  auto player = f.Play();
  std::vector<size_t> counts;
  for (int frame = 0; frame < 10; ++frame) {
    player->Update(1.0f / 30);
    counts.push_back(player->Particles().Size());
  }
  // First burst in the first step, then about every third step of 1/30 s.
  EXPECT_EQ(counts.front(), 1u);
  EXPECT_EQ(counts.back(), 4u);
  // The particle of the burst due at 0.1 s was advanced by the overshoot past it.
  const auto& p = player->Particles();
  ASSERT_GE(p.Size(), 2u);
  EXPECT_NEAR(p.age[0] - p.age[1], 0.1f, 1e-4f);

  // A long frame catches up with every burst that fell due in it.
  auto late = f.Play();
  late->Update(1.0f);
  EXPECT_EQ(late->Particles().Size(), 10u);
}

TEST(EmitterTest, ZeroOrNegativeFrequencyEndsTheEmissionLoop) {
  for (const char* range : {R"("spawnFrequencyMin": 0, "spawnFrequencyMax": 0)",
                            R"("spawnFrequencyMin": -1, "spawnFrequencyMax": 0.0000001)"}) {
    Fixture f("[" + EmitterJson(1, "main", std::string(R"("infinite": true, "spawnCountMin": 1, "spawnCountMax": 2, )") + range) + "]");
    auto player = f.Play();
    player->Update(0.05f);
    // Bursts at most every kMinBurstInterval: 0, 0.001, ..., 0.049.
    EXPECT_LE(player->Particles().Size(), size_t(0.05f / kMinBurstInterval) + 1) << range;
    EXPECT_GE(player->Particles().Size(), 40u) << range;
  }
}

// Angles of the particles of one burst as seen from the emitter, in degrees.
std::vector<float> Angles(const ParticleStore& p) {
  std::vector<float> out;
  for (size_t i = 0; i < p.Size(); ++i) out.push_back(std::atan2(p.y[i], p.x[i]) * 180.0f / kPi);
  return out;
}

TEST(EmitterCoreTest, RingSpacingCircleAndBox) {
  struct Case {
    const char* core;
    int count;
    std::vector<float> degrees;
  } cases[] = {
      {R"({"type": "ring", "params": {"angle": 6.2831855, "radius": 10, "uniform": true}})", 8,
       {0, 45, 90, 135, 180, -135, -90, -45}},
      {R"({"type": "ring", "params": {"angle": 3.1415927, "radius": 10, "uniform": true}})", 3, {-90, 0, 90}},
      // The emitter's rotation turns the arc.
      {R"({"type": "ring", "params": {"angle": 1.5707964, "radius": 10, "uniform": true}})", 2, {45, 135}},
  };
  for (const auto& c : cases) {
    const std::string rotation = c.count == 2 ? "1.5707964" : "0";
    Fixture f("[" +
              EmitterJson(1, "main",
                          std::string(R"("duration": 0, "rotation": )") + rotation + R"(, "spawnCountMin": )" +
                              std::to_string(c.count) + R"(, "spawnCountMax": )" + std::to_string(c.count + 1) +
                              R"(, "core": )" + c.core) +
              "]");
    auto player = f.Play();
    player->Update(0.0f);
    auto angles = Angles(player->Particles());
    ASSERT_EQ(angles.size(), c.degrees.size()) << c.core;
    for (size_t i = 0; i < angles.size(); ++i) {
      float d = std::remainder(angles[i] - c.degrees[i], 360.0f);
      EXPECT_NEAR(d, 0.0f, 0.01f) << c.core << " particle " << i;
      EXPECT_NEAR(std::hypot(player->Particles().x[i], player->Particles().y[i]), 10.0f, 1e-3f);
    }
  }
  // A circle of radius 0 emits every particle from the emitter; a box keeps inside its half sizes.
  Fixture circle("[" + EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 20, "spawnCountMax": 21,
                                                 "core": {"type": "circle", "params": {"radius": 0, "radial": true}})") + "]");
  auto pc = circle.Play();
  pc->Update(0.0f);
  std::set<float> rotations;
  for (size_t i = 0; i < pc->Particles().Size(); ++i) {
    EXPECT_EQ(pc->Particles().x[i], 0.0f);
    EXPECT_EQ(pc->Particles().y[i], 0.0f);
    rotations.insert(pc->Particles().rotation[i]);
  }
  EXPECT_GT(rotations.size(), 10u);  // radial: each points its own way
  Fixture box("[" + EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 50, "spawnCountMax": 51,
                                              "core": {"type": "box", "params": {"width": 40, "height": 10}})") + "]");
  auto pb = box.Play();
  pb->Update(0.0f);
  for (size_t i = 0; i < pb->Particles().Size(); ++i) {
    EXPECT_LE(std::fabs(pb->Particles().x[i]), 20.0f);
    EXPECT_LE(std::fabs(pb->Particles().y[i]), 5.0f);
  }
}

TEST(SequenceTest, ItemDelaysCountFromTheStartOneItemPerStep) {
  // Each item starts emitter 2 (a one-burst emitter of one particle); item 3 names no integer.
  Fixture f("[" + EmitterJson(1, "main", R"("duration": 0, "childs": [{"type": 1, "id": 7}])") + "," +
                EmitterJson(2, "burst", R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)") + "]",
            R"([{"id": 7, "delay": 0.5, "effects": [
                  {"componentType": 2, "componentId": "2", "delay": 0},
                  {"componentType": 2, "componentId": "2", "delay": 0},
                  {"componentType": 2, "componentId": "2x", "delay": 0},
                  {"componentType": 1, "componentId": "2", "delay": 0},
                  {"componentType": 2, "componentId": "2", "delay": 1}]}])");
  auto player = f.Play();
  std::vector<size_t> counts;
  for (int frame = 0; frame < 50; ++frame) {
    player->Update(0.05f);
    counts.push_back(player->Particles().Size());
  }
  // The sequence's own delay (0.5 s) comes first; then one item per step; the last at 1.5 s.
  EXPECT_EQ(counts[8], 0u);
  EXPECT_EQ(counts[9], 1u);
  EXPECT_EQ(counts[10], 2u);
  EXPECT_EQ(counts[27], 2u);
  EXPECT_EQ(counts[31], 3u);
  EXPECT_TRUE(player->Effects().empty());  // the sequence finished with its last item
}

TEST(ParticleTest, LifetimeEdgeAndSpawnsAtHalfwayBounceAndDeath) {
  // Sequence ids mark which list fired: 11 start, 12 halfway, 13 bounce, 14 complete.
  const std::string sequences = R"([{"id": 11}, {"id": 12}, {"id": 13}, {"id": 14}])";
  const std::string spawns = R"("useSpawns": true, "spawn": {"onStart": [{"type": 1, "id": 11}],
      "onHalfway": [{"type": 1, "id": 12}], "onBounce": [{"type": 1, "id": 13}], "onComplete": [{"type": 1, "id": 14}]})";
  struct Case {
    const char* name;
    float life;
    std::string emitter, settings;
    std::vector<int> fired;  // sequence ids, in order, over the run
    int deathFrame;          // frame after which no particle is left
  } cases[] = {
      {"lives to its lifetime", 1.0f, R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)", spawns,
       {11, 12, 14}, 4},
      {"short lives skip halfway", 0.4f, R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)", spawns,
       {11, 14}, 1},
      {"bounce before complete", 10.0f,
       R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2, "useGravity": true, "gravity": 20, "useFloor": true, "floorY": 50)",
       spawns + R"(, "stopOnBounce": true)", {11, 13, 14}, 1},
      {"floor 0 never bounces", 1.0f,
       R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2, "useGravity": true, "gravity": 20, "useFloor": true, "floorY": 0)",
       spawns + R"(, "stopOnBounce": true)", {11, 12, 14}, 4},
      {"no spawns without useSpawns", 1.0f, R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)",
       R"("spawn": {"onStart": [{"type": 1, "id": 11}], "onComplete": [{"type": 1, "id": 14}]})", {}, 4},
  };
  for (const auto& c : cases) {
    // Which lists fired is recorded through the sequences' ids by a host in front of the player.
    std::vector<int> ids;
    Fixture g("[" + EmitterJson(1, "main", c.emitter, c.settings, c.life) + "]", sequences);
    struct Recorder : SpawnHost {
      ParticleEffectPlayer* inner;
      std::vector<int>* ids;
      EffectPtr SpawnEffect(const Spawn& s) override {
        ids->push_back(s.id);
        return inner->SpawnEffect(s);
      }
      Runtime::Random& Rng() override { return inner->Rng(); }
    };
    // Simulate one particle by hand through the store with a recording host.
    auto host = g.Play();
    Recorder rec;
    rec.inner = host.get();
    rec.ids = &ids;
    ParticleStore store;
    const Emitter& e = *g.bundle->Bundle().FindEmitter(1);
    auto cls = store.AddClass(MakeParticleClass(e, MakeParticleSprite(e.particleSettings, g.bundle->Atlas(), 0)));
    size_t i = store.Append(cls, 0, 0, 0);
    store.Setup(i, rec);
    int frames = 0;
    while (!store.dead[i] && frames < 100) {
      store.Update(i, 0.25f, rec);
      ++frames;
    }
    EXPECT_EQ(ids, c.fired) << c.name;
    EXPECT_EQ(frames, c.deathFrame + 1) << c.name;
    if (c.life == 1.0f && c.deathFrame == 4) EXPECT_FLOAT_EQ(store.age[i], 1.25f) << c.name;
    store.ReleaseClass(cls);
  }
}

TEST(ParticleTest, ZeroDurationsGiveEndValuesNotNaN) {
  // A burst of particles with lifetime 0, whose fade-in and scale-in take the whole lifetime.
  Fixture f("[" +
                EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 4, "spawnCountMax": 5)",
                            R"("useAlpha": true, "fadeIn": true, "fadeInDurationFac": 1, "alphaStartMin": 0.8,
                               "alphaStartMax": 0.8, "alphaEndMin": 0, "alphaEndMax": 0,
                               "useScale": true, "scaleIn": true, "scaleInDurationFac": 1, "uniformScale": true,
                               "scaleStartMin": 2, "scaleStartMax": 2, "scaleEndMin": 3, "scaleEndMax": 3,
                               "useMotion": true, "distanceMin": 10, "distanceMax": 10,
                               "useSpawns": true, "spawn": {"onComplete": [{"type": 0, "id": 2}]})",
                            0.0f) +
                "," + EmitterJson(2, "after", R"("duration": 1)") + "]");
  auto player = f.Play();
  player->Update(0.0f);
  const auto& p = player->Particles();
  ASSERT_EQ(p.Size(), 4u);
  for (size_t i = 0; i < p.Size(); ++i) {
    EXPECT_FLOAT_EQ(p.a[i], 0.0f);  // the end alpha
    EXPECT_FLOAT_EQ(p.scaleX[i], 3.0f);
    EXPECT_FLOAT_EQ(p.x[i], 6.4f);  // travelled the whole distance x 0.64
  }
  // A frame of dt 0 did not take the burst emitter past its duration 0: it bursts again now, and
  // all eight particles die; their completion effects stand where they were.
  player->Update(0.1f);
  EXPECT_TRUE(p.Empty());
  ASSERT_EQ(player->Effects().size(), 8u);
  for (const auto& e : player->Effects()) {
    EXPECT_TRUE(std::isfinite(e->position.x));
    EXPECT_FLOAT_EQ(e->position.x, 6.4f);
  }
}

TEST(ParticleTest, AlphaTintScaleAndRotation) {
  Fixture f("[" +
            EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)",
                        R"("useAlpha": true, "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0,
                           "useTint": true, "tintStart": 16711680, "tintEnd": 255, "tintEase": "easeOutBack",
                           "useScale": true, "scaleIn": true, "scaleInDurationFac": 0.25, "scaleXStartMin": 2,
                           "scaleXStartMax": 2, "scaleXEndMin": 4, "scaleXEndMax": 4, "scaleYStartMin": 1,
                           "scaleYStartMax": 1, "scaleYEndMin": 1, "scaleYEndMax": 1,
                           "useRotation": true, "rotationSpeedMin": 0.1, "rotationSpeedMax": 0.1)",
                        4.0f) +
            "]");
  auto player = f.Play();
  const auto& p = player->Particles();
  float previousScale = -1;
  for (int frame = 1; frame <= 40; ++frame) {
    player->Update(0.1f);
    ASSERT_EQ(p.Size(), 1u);
    const float age = 0.1f * frame;
    // Alpha without an ease runs linearly with age / lifetime, whatever the frame rate.
    EXPECT_NEAR(p.a[0], 1.0f - age / 4.0f, 1e-4f) << frame;
    // An overshooting tint ease keeps the colour between the two tints.
    EXPECT_GE(p.r[0], 0.0f);
    EXPECT_LE(p.b[0], 1.0f);
    EXPECT_NEAR(p.r[0] + p.b[0], 1.0f, 1e-5f);
    // Scale grows from 0 to the start scale over the first second, then on to the end scale.
    EXPECT_GE(p.scaleX[0], previousScale - 1e-5f) << frame;
    if (frame == 10) EXPECT_NEAR(p.scaleX[0], 2.0f, 1e-4f);
    previousScale = p.scaleX[0];
    // Spin per 1/60 s.
    EXPECT_NEAR(p.rotation[0], 0.1f * age / kFrameStep, 1e-3f);
  }
  EXPECT_NEAR(p.scaleX[0], 4.0f, 1e-4f);
  EXPECT_FLOAT_EQ(p.scaleY[0], 1.0f);
}

TEST(ParticleTest, RandomStartRotationKeepsTheDirectionOfMotion) {
  Fixture f("[" +
            EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 20, "spawnCountMax": 21, "rotation": 0.5, "useGravity": true)",
                        R"("useMotion": true, "moveSpeedMin": 2, "moveSpeedMax": 2, "useRotation": true,
                           "randomStartRotation": true)") +
            "," +
            EmitterJson(2, "aligned", R"("duration": 0, "spawnCountMin": 5, "spawnCountMax": 6, "rotation": 0.5, "useGravity": true)",
                        R"("useMotion": true, "moveSpeedMin": 2, "moveSpeedMax": 2, "useRotation": true,
                           "randomStartRotation": true, "align": true)") +
            "]");
  auto player = f.Play();
  player->Update(0.0f);
  std::set<float> spins;
  for (size_t i = 0; i < player->Particles().Size(); ++i) {
    EXPECT_NEAR(player->Particles().vx[i], 2 * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(player->Particles().vy[i], 2 * std::sin(0.5f), 1e-5f);
    spins.insert(player->Particles().rotation[i]);
  }
  EXPECT_GT(spins.size(), 15u);
  auto aligned = f.Play("aligned");
  aligned->Update(0.0f);
  for (size_t i = 0; i < aligned->Particles().Size(); ++i) EXPECT_NEAR(aligned->Particles().rotation[i], 0.5f, 1e-5f);
}

TEST(EffectPlayerTest, ChildrenFirstSpawnsNextFramePauseAndNames) {
  Fixture f("[" + EmitterJson(1, "main", R"("duration": 1, "childs": [{"type": 0, "id": 2}])") + "," +
                EmitterJson(2, "child", R"("duration": 1, "spawnCountMin": 1, "spawnCountMax": 2,
                                            "spawnFrequencyMin": 10, "spawnFrequencyMax": 10)",
                            R"("useSpawns": true, "spawn": {"onComplete": [{"type": 1, "id": 5}]})", 0.3f) +
                "," + EmitterJson(3, "main", R"("duration": 1)") + "]",
            R"([{"id": 5, "effects": [{"componentType": 2, "componentId": "3", "delay": 0}]}])");
  auto player = f.Play();
  // The first of two emitters named "main" plays; its child is listed first.
  ASSERT_EQ(player->Effects().size(), 2u);
  auto* child = dynamic_cast<const ParticleEmitter*>(player->Effects()[0].get());
  auto* root = dynamic_cast<const ParticleEmitter*>(player->Effects()[1].get());
  ASSERT_TRUE(child && root);
  EXPECT_EQ(child->Record().id, 2);
  EXPECT_EQ(root->Record().id, 1);
  player->Update(0.1f);
  EXPECT_FLOAT_EQ(child->elapsed, 0.1f);  // both stepped in the first update
  EXPECT_FLOAT_EQ(root->elapsed, 0.1f);
  EXPECT_EQ(player->Particles().Size(), 1u);
  player->Update(0.1f);
  player->Update(0.1f);
  // The particle died in the third update: its sequence is listed but not yet stepped.
  EXPECT_TRUE(player->Particles().Empty());
  ASSERT_EQ(player->Effects().size(), 3u);
  auto* sequence = dynamic_cast<const ParticleSequence*>(player->Effects()[2].get());
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->elapsed, 0.0f);
  // Paused: no time passes.
  player->active = false;
  player->Update(0.5f);
  EXPECT_EQ(sequence->elapsed, 0.0f);
  EXPECT_FLOAT_EQ(root->elapsed, 0.3f);
  player->active = true;
  player->Update(0.1f);
  EXPECT_FLOAT_EQ(root->elapsed, 0.4f);
  // Unknown names start nothing.
  EXPECT_FALSE(f.Play("Main"));
}

TEST(EffectPlayerTest, SelfStartingChainsStopAtTheDepthLimit) {
  struct Case {
    const char* name;
    std::string emitters;
  } cases[] = {
      {"emitter children start the emitter", "[" + EmitterJson(1, "main", R"("duration": 1, "childs": [{"type": 0, "id": 1}])") + "]"},
      {"particles start their own emitter",
       "[" + EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)",
                         R"("useSpawns": true, "spawn": {"onStart": [{"type": 0, "id": 1}]})") + "]"},
      {"particle children start their own emitter",
       "[" + EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 1, "spawnCountMax": 2)",
                         R"("useChilds": true, "childs": [{"type": 0, "id": 1}])") + "]"},
  };
  for (const auto& c : cases) {
    Fixture f(c.emitters);
    auto player = f.Play();
    player->Update(0.1f);
    EXPECT_LE(player->Effects().size() + player->Particles().Size(),
              size_t(2 * (ParticleEffectPlayer::kMaxSpawnDepth + 2)))
        << c.name;
    EXPECT_GT(player->Effects().size() + player->Particles().Size(), 2u) << c.name;  // first levels work
    player->Update(0.1f);
  }
}

// Six emitters, each starting the next through a child sequence half a second after it starts:
// the chain runs across frames, so the depth limit within one pass never cuts it.
TEST(EffectPlayerTest, ChainsAcrossFramesAreNotCutByTheDepthLimit) {
  constexpr int kChain = 6;
  static_assert(kChain > ParticleEffectPlayer::kMaxSpawnDepth);
  std::string emitters = "[", sequences = "[";
  for (int i = 1; i <= kChain; ++i) {
    const std::string childs = i < kChain ? R"(, "childs": [{"type": 1, "id": )" + std::to_string(100 + i) + "}]" : "";
    emitters += (i > 1 ? "," : "") + EmitterJson(i, i == 1 ? "main" : "e" + std::to_string(i),
                                                 R"("infinite": true, "spawnFrequencyMin": 1, "spawnFrequencyMax": 1)" + childs);
    if (i < kChain)
      sequences += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(100 + i) +
                   R"(, "effects": [{"componentType": 2, "componentId": ")" + std::to_string(i + 1) + R"(", "delay": 0.5}]})";
  }
  Fixture f(emitters + "]", sequences + "]");
  auto player = f.Play();
  for (int frame = 0; frame < 30 * 4; ++frame) player->Update(1.0f / 30);
  std::set<int> ids;
  for (const auto& effect : player->Effects())
    if (auto* e = dynamic_cast<const ParticleEmitter*>(effect.get())) ids.insert(e->Record().id);
  EXPECT_EQ(player->Effects().size(), size_t(kChain));  // the sequences have fired and gone
  EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

// Bundles whose effects start themselves with a fan-out grow without end (within one pass up to
// the depth limit, and from frame to frame); the player's budget of live particles and effects
// stops them, with one warning for each.
TEST(EffectPlayerTest, TheBudgetBoundsEffectsThatStartThemselves) {
  struct Case {
    const char* name;
    std::string emitters;
  } cases[] = {
      {"emitter children start the emitter, five each",
       "[" + EmitterJson(1, "main", R"("infinite": true, "childs": [{"type": 0, "id": 1}, {"type": 0, "id": 1},
                                        {"type": 0, "id": 1}, {"type": 0, "id": 1}, {"type": 0, "id": 1}])") + "]"},
      {"particle children start their emitter, nine a burst",
       "[" + EmitterJson(1, "main", R"("duration": 0, "spawnCountMin": 9, "spawnCountMax": 10)",
                         R"("useChilds": true, "childs": [{"type": 0, "id": 1}, {"type": 0, "id": 1}])") + "]"},
      {"particle deaths start an endless emitter",
       "[" + EmitterJson(1, "main", R"("infinite": true, "spawnFrequencyMin": 0.05, "spawnFrequencyMax": 0.05,
                                        "spawnCountMin": 2, "spawnCountMax": 3)",
                         R"("useSpawns": true, "spawn": {"onComplete": [{"type": 0, "id": 1}]})", 0.1f) + "]"},
  };
  const ParticleBudget budget{2000, 300};
  for (const auto& c : cases) {
    Runtime::CapturingLogSink log;
    Fixture f(c.emitters);
    auto player = f.Play("main", budget);
    size_t mostParticles = 0, mostEffects = player->Effects().size();
    for (int frame = 0; frame < 60; ++frame) {
      player->Update(1.0f / 30);
      mostParticles = std::max(mostParticles, player->Particles().Size());
      mostEffects = std::max(mostEffects, player->Effects().size());
    }
    EXPECT_LE(mostParticles, budget.particles) << c.name;
    EXPECT_LE(mostEffects, budget.effects) << c.name;
    EXPECT_TRUE(mostParticles == budget.particles || mostEffects == budget.effects) << c.name;  // it grew to a limit
    size_t warnings = 0;
    for (const auto& e : log.Entries())
      if (e.level == Runtime::LogLevel::Warning && e.message.find("reached its budget") != std::string::npos) ++warnings;
    EXPECT_GE(warnings, 1u) << c.name;
    EXPECT_LE(warnings, 2u) << c.name;  // once per kind at most
    EXPECT_TRUE(log.Contains(Runtime::LogLevel::Warning, "\"main\" reached its budget")) << c.name;
  }
}

// A ballistic burst with gravity and bounce, free of random ranges, ends in the same state at 30
// and 60 frames per second (within the error of the per-frame Euler step).
// The update of whole runs (particles of emitters without spawns or children) against the update
// of one particle at a time: every column the same, for each kind of motion, tint, alpha and scale.
TEST(ParticleTest, RunUpdateMatchesSingleUpdates) {
  const char* settings[] = {
      R"("useMotion": true, "moveSpeedMin": 3, "moveSpeedMax": 6, "bounceFacMin": 0.3, "bounceFacMax": 0.7,
         "frictionMin": 0.1, "frictionMax": 0.3, "useRotation": true, "rotationSpeedMin": -0.2, "rotationSpeedMax": 0.2)",
      R"("useMotion": true, "moveSpeedMin": 3, "moveSpeedMax": 6, "align": true, "stopOnBounce": true)",
      R"("useMotion": true, "distanceMin": 20, "distanceMax": 80, "distanceEase": "easeOutBack",
         "useTint": true, "tintStart": 16711680, "tintEnd": 255, "tintEase": "easeInOutSine")",
      R"("useAlpha": true, "alphaStartMin": 0.5, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0.2,
         "alphaEase": "easeOutQuad", "fadeIn": true, "fadeInDurationFac": 0.3, "fadeInEase": "easeOutCubic")",
      R"("useAlpha": true, "alphaStartMin": 0.5, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0.2,
         "useScale": true, "uniformScale": true, "scaleStartMin": 0.5, "scaleStartMax": 1.5, "scaleEndMin": 0,
         "scaleEndMax": 0.2, "scaleEase": "easeInQuint")",
      R"("useScale": true, "scaleIn": true, "scaleInDurationFac": 0.25, "scaleXStartMin": 1, "scaleXStartMax": 2,
         "scaleXEndMin": 0, "scaleXEndMax": 1, "scaleYStartMin": 0.5, "scaleYStartMax": 1, "scaleYEndMin": 2,
         "scaleYEndMax": 3, "scaleXEase": "easeOutBounce", "scaleYEase": "easeInExpo")",
  };
  for (const char* extra : settings) {
    const std::string emitters =
        "[" +
        EmitterJson(1, "main",
                    R"("duration": 0, "spawnCountMin": 300, "spawnCountMax": 301, "useGravity": true, "gravity": 0.4,
                       "useFloor": true, "floorY": 40, "rotation": -1.3,
                       "core": {"type": "circle", "params": {"radius": 5, "angle": 1.5, "radial": true}})",
                    extra, 1.2f) +
        "]";
    // The same particles twice: one store stepped by UpdateAll, the other particle by particle.
    Fixture whole(emitters), single(emitters);
    auto a = whole.Play(), b = single.Play();
    a->Update(1.0f / 60);
    b->Update(1.0f / 60);
    ParticleStore& sb = const_cast<ParticleStore&>(b->Particles());
    struct NoSpawns : SpawnHost {
      Runtime::Random rng{1};
      EffectPtr SpawnEffect(const Spawn&) override { return nullptr; }
      Runtime::Random& Rng() override { return rng; }
    } host;
    size_t compared = 0;
    for (int frame = 0; frame < 50; ++frame) {
      const float dt = frame % 3 == 0 ? 1.0f / 30 : 1.0f / 60;
      a->Update(dt);
      for (size_t i = 0; i < sb.Size(); ++i)
        if (!sb.dead[i]) sb.Update(i, dt, host);
      sb.RemoveDead();
      const ParticleStore& sa = a->Particles();
      ASSERT_EQ(sa.Size(), sb.Size()) << extra << " frame " << frame;
      compared += sa.Size();
      for (const auto column : {&ParticleStore::x, &ParticleStore::y, &ParticleStore::vx, &ParticleStore::vy,
                                &ParticleStore::rotation, &ParticleStore::r, &ParticleStore::g, &ParticleStore::b,
                                &ParticleStore::a, &ParticleStore::scaleX, &ParticleStore::scaleY, &ParticleStore::age}) {
        for (size_t i = 0; i < sa.Size(); ++i) ASSERT_EQ((sa.*column)[i], (sb.*column)[i]) << extra << " frame " << frame;
      }
    }
    EXPECT_GT(compared, 300u * 20) << extra;
  }
}

TEST(EffectPlayerTest, FrameRateIndependence) {
  const std::string emitters =
      "[" +
      EmitterJson(1, "main",
                  R"("duration": 0, "spawnCountMin": 3, "spawnCountMax": 4, "useGravity": true, "gravity": 0.25,
                     "useFloor": true, "floorY": 120, "rotation": -1.2,
                     "core": {"type": "ring", "params": {"angle": 1.0, "radius": 4, "uniform": true, "radial": true}})",
                  R"("useMotion": true, "moveSpeedMin": 5, "moveSpeedMax": 5, "bounceFacMin": 0.5, "bounceFacMax": 0.5,
                     "frictionMin": 0.2, "frictionMax": 0.2, "useRotation": true, "rotationSpeedMin": 0.05,
                     "rotationSpeedMax": 0.05, "useAlpha": true, "alphaStartMin": 1, "alphaStartMax": 1,
                     "alphaEndMin": 0.2, "alphaEndMax": 0.2, "useScale": true, "uniformScale": true,
                     "scaleStartMin": 1, "scaleStartMax": 1, "scaleEndMin": 0.5, "scaleEndMax": 0.5)",
                  3.0f) +
      "]";
  Fixture at30(emitters), at60(emitters);
  auto p30 = at30.Play(), p60 = at60.Play();
  for (int frame = 0; frame < 75; ++frame) p30->Update(1.0f / 30);
  for (int frame = 0; frame < 150; ++frame) p60->Update(1.0f / 60);
  const auto &a = p30->Particles(), &b = p60->Particles();
  ASSERT_EQ(a.Size(), 3u);
  ASSERT_EQ(b.Size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Bounces fall due up to a frame apart at the two rates, and each takes friction: within 6%
    // of the distance travelled (a few hundred px).
    EXPECT_NEAR(a.x[i], b.x[i], 2.0f + 0.06f * std::fabs(b.x[i])) << i;
    EXPECT_NEAR(a.y[i], b.y[i], 8.0f) << i;
    EXPECT_NEAR(a.rotation[i], b.rotation[i], 0.05f) << i;
    EXPECT_NEAR(a.a[i], b.a[i], 0.01f) << i;
    EXPECT_NEAR(a.scaleX[i], b.scaleX[i], 0.01f) << i;
    EXPECT_LE(a.y[i], 120.0f);  // kept above the floor
  }
  // They did fall to the floor and bounce.
  EXPECT_GT(a.y[0], 60.0f);
}

}  // namespace
}  // namespace Scenara::Player::Particles
