#pragma once
// The two audio clip resource kinds the audio module asks for: AudioClipResource (effects and
// voices, decoded in memory) and StreamedAudioClipResource (music and ambient loops, streamed).
#include "content/assets/AudioClipResource.h"

namespace Scenara::Player::ModuleAudio {
using AudioClipResource = ::Scenara::Player::AudioClipResource;
using StreamedAudioClipResource = ::Scenara::Player::StreamedAudioClipResource;
}  // namespace Scenara::Player::ModuleAudio
