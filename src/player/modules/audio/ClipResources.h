#pragma once
// The two audio clip resource kinds the sound module asks for: AudioClipResource (effects and
// voices) and StreamedAudioClipResource (music and ambient loops). They come from the asset
// loaders when those are built in; otherwise this header supplies minimal kinds that decode the
// bytes from the current resource provider in memory (WAV, Ogg Vorbis, AIFF, MP3 by their
// leading bytes).
// Include this before player/engine/Engine.h: the asset header names Engine::AudioClip from
// inside Scenara::Player, which the story engine's class Engine would hide.
#if __has_include("content/assets/AudioClipResource.h")
#include "content/assets/AudioClipResource.h"
namespace Scenara::Player::ModuleAudio {
using AudioClipResource = ::Scenara::Player::AudioClipResource;
using StreamedAudioClipResource = ::Scenara::Player::StreamedAudioClipResource;
}  // namespace Scenara::Player::ModuleAudio
#else
#include <functional>
#include <string>
#include <vector>

#include "content/TypedResource.h"
#include "engine/audio/AudioClip.h"

namespace Scenara::Player::ModuleAudio {

class AudioClipResource : public TypedResource<::Scenara::Engine::AudioClip> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override { Value.reset(); }
};

class StreamedAudioClipResource : public AudioClipResource {};

}  // namespace Scenara::Player::ModuleAudio
#endif
