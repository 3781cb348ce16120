#include "player/modules/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "player/modules/QTE.h"

namespace Scenara::Player {
namespace {

namespace E = ::Scenara::Runtime;

TEST(AudioTest, MasterVolumeInDecibels) {
  EXPECT_NEAR(Audio::VolumeToDecibels(1.0f), 0.0f, 1e-4);
  EXPECT_NEAR(Audio::VolumeToDecibels(0.5f), -6.0206f, 1e-3);
  EXPECT_NEAR(Audio::VolumeToDecibels(0.0f), -897.07f, 0.05);
  EXPECT_NEAR(Audio::VolumeToDecibels(-3.0f), -897.07f, 0.05);
  EXPECT_NEAR(Audio::VolumeToDecibels(7.0f), 0.0f, 1e-4);
}

std::shared_ptr<E::AudioClip> Clip(const std::string& name, double seconds = 1.0) {
  return E::AudioClip::FromSamples(name, 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.0f));
}

class AudioChannelTest : public ::testing::Test {
 protected:
  AudioChannelTest() : clock_(std::make_shared<E::SteppedClock>()), world_(clock_) {
    auto object = world_.CreateObject("audio");
    audio_ = object->AddComponent<Audio>();
    audio_->SetObserver([this](const AudioChannelEvent& e) { events_.push_back(e.channel + ":" + e.event + ":" + e.clip); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->Advance(0.1);
      world_.Step(0.1);  // 10 frames per second keeps the fade arithmetic readable
    }
  }
  std::shared_ptr<E::SteppedClock> clock_;
  E::World world_;
  std::shared_ptr<Audio> audio_;
  std::vector<std::string> events_;
};

TEST_F(AudioChannelTest, SameMusicDoesNotRestartAndNewMusicCrossFades) {
  auto& bgm = *audio_->bgm;
  auto theme = Clip("theme");
  bgm.Play(theme, 0.0f);
  EXPECT_TRUE(bgm.playing);
  EXPECT_FLOAT_EQ(bgm.Source()->Volume(), 1.0f);
  Frames(3);
  events_.clear();
  // The same music again (another clip object of that name): no restart; the new clip goes on at
  // the old one's position.
  const auto position = bgm.Source()->TimeSamples();
  bgm.Play(Clip("theme"), 2.0f);
  EXPECT_EQ(events_, std::vector<std::string>{"bgm:resume:theme"});
  EXPECT_EQ(bgm.Source()->TimeSamples(), position);
  EXPECT_TRUE(bgm.playing);

  // New music with a 2 s fade: out over 1 s, in over 1 s.
  bgm.Play(Clip("storm"), 2.0f);
  EXPECT_EQ(events_.back(), "bgm:crossFade:theme");
  Frames(4);
  EXPECT_EQ(*bgm.ClipName(), "theme");
  EXPECT_LT(bgm.level, 1.0f);
  Frames(7);
  EXPECT_EQ(*bgm.ClipName(), "storm");
  Frames(11);
  EXPECT_FALSE(bgm.FadeRunning());
  EXPECT_FLOAT_EQ(bgm.level, 1.0f);
  // Below the 0.05 s threshold the switch is immediate.
  bgm.Play(Clip("calm"), 0.04f);
  EXPECT_EQ(*bgm.ClipName(), "calm");
  EXPECT_FALSE(bgm.FadeRunning());
}

TEST_F(AudioChannelTest, VolumeIsTheCubeOfTheLevel) {
  auto& ambient = *audio_->ambient;
  ambient.Play(Clip("rain"), 0.0f);
  ambient.Stop(1.0f);  // fade out over 1 s at 10 frames per second
  Frames(5);  // five frames of 0.1 s
  EXPECT_NEAR(ambient.level, 0.5f, 1e-4);
  EXPECT_NEAR(ambient.Source()->Volume(), 0.125f, 1e-4);
  Frames(6);
  EXPECT_FALSE(ambient.playing);
  EXPECT_FALSE(ambient.ClipName().has_value());
}

TEST_F(AudioChannelTest, TimelineStartStopsLoopsNotAskedForAgain) {
  auto& bgm = *audio_->bgm;
  bgm.Play(Clip("theme"), 0.0f);
  bgm.OnTimelineStart();
  EXPECT_TRUE(bgm.stopPending);
  bgm.Play(Clip("theme"), 1.0f);  // the new state asks for it at its start
  EXPECT_FALSE(bgm.stopPending);
  bgm.OnTimelineStart();
  bgm.UpdatePendingStop();  // a state without it: silent on its first frame
  EXPECT_FALSE(bgm.playing);
  EXPECT_EQ(*bgm.ClipName(), "theme");  // the clip stays assigned
}

TEST(CountEventTest, EndsOnlyWhenTimeIsUp) {
  struct Case {
    int required;
    std::vector<bool> presses;  // one per 0.5 s frame
    bool finished;
    bool success;
  };
  const Case cases[] = {
      {3, {true, true, true}, false, true},            // 1.5 s of 2: not finished yet
      {3, {true, true, true, false}, true, true},      // done at 2 s, success
      {3, {true, false, false, true}, true, false},    // two presses: failure
      {1, {false, false, false, true}, true, true},    // a press in the last frame still counts
  };
  for (const auto& c : cases) {
    CountEvent e(c.required, 2.0f);
    for (bool p : c.presses) e.Update(0.5f, p);
    EXPECT_EQ(e.IsFinished(), c.finished);
    EXPECT_EQ(e.IsSuccess(), c.success);
  }
  RhythmEvent r;
  r.Update(100.0f, true);
  EXPECT_FALSE(r.IsFinished());
  EXPECT_TRUE(r.IsSuccess());
}

}  // namespace
}  // namespace Scenara::Player

#include "content/INodeBuildContext.h"
#include "content/TypedResource.h"
#include "player/data/Commands.h"
#include "player/engine/TimelineAnimator.h"

namespace Scenara::Player {
namespace {

class LoadedClip : public TypedResource<::Scenara::Runtime::AudioClip> {
 public:
  void Load(const std::vector<std::string>&, std::function<void()> done) override { done(); }
  void Unload() override {}
};

// Resources of a state: every name is a loaded clip of the given length.
class ClipContext : public INodeBuildContext {
 public:
  explicit ClipContext(double seconds) : seconds_(seconds) {}
  Resource* FindResource(const std::string& key) override {
    auto& r = resources_[key];
    if (!r) {
      r = std::make_unique<LoadedClip>();
      r->Value = Clip(key, seconds_);
    }
    return r.get();
  }

 private:
  double seconds_;
  std::map<std::string, std::unique_ptr<LoadedClip>> resources_;
};

TEST_F(AudioChannelTest, OneShotsPlayOncePerCommandAndNotWhenReachedTooLate) {
  ClipContext clips(3.0);
  auto sfx = std::make_shared<Commands::Audio::PlaySFX>();
  sfx->id = "door";
  sfx->name = "door.wav";
  auto voice = std::make_shared<Commands::Audio::PlayVoice>();
  voice->id = "hello";
  voice->name = "hello.wav";
  voice->startTime = 1.0f;
  auto target = std::make_shared<Commands::UI::Text>();
  target->id = "later";
  target->startTime = 6.0f;
  TimelineAnimator timeline;
  EXPECT_TRUE(audio_->Apply(timeline, sfx, clips));
  EXPECT_TRUE(audio_->Apply(timeline, voice, clips));
  timeline.AddEvent(target->id, target->startTime, [](float) {});
  timeline.AddSegment();
  timeline.AddEvent(std::string("next"), 6.0f, [](float) {});

  timeline.TimelineUpdate(0.0f);  // the effect at 0 plays
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "sfx:oneShot:door.wav"), 1);
  // A jump to 6 s replays the segment: the effect does not play again, and the voice, 5 s late
  // for a 3 s clip, is skipped.
  timeline.JumpImpl(std::string("next"), true);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "sfx:oneShot:door.wav"), 1);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "voice:oneShot:hello.wav"), 0);
  EXPECT_TRUE(audio_->playedOnce.count(voice.get()));

  // A new state's preparation starts the record afresh.
  audio_->Stop();
  EXPECT_TRUE(audio_->playedOnce.empty());
}

}  // namespace
}  // namespace Scenara::Player
