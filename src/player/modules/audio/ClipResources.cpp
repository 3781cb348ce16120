/*
 * Supplies in-memory clip loading when the asset loaders' own header is absent. Load fetches the
 * bytes, Sniff picks the decoder from their content rather than the file name, and the decoded
 * samples become Value.
 */
#include "player/modules/audio/ClipResources.h"

#if !__has_include("content/assets/AudioClipResource.h")
#include <cstring>
#include <exception>

#include "content/ResourceProvider.h"
#include "content/assets/SndfileAudioDecoder.h"
#include "engine/core/Log.h"

namespace Scenara::Player::ModuleAudio {
namespace {

std::optional<AudioFormat> Sniff(const Bytes& b) {
  auto starts = [&](const char* magic) { return b.size() >= std::strlen(magic) && std::memcmp(b.data(), magic, std::strlen(magic)) == 0; };
  if (starts("RIFF")) return AudioFormat::Wav;
  if (starts("OggS")) return AudioFormat::OggVorbis;
  if (starts("FORM")) return AudioFormat::Aiff;
  // MP3 data may start without an ID3 tag, so eleven set bits of a frame header also match: for FF
  // FB, FB & E0 gives E0. The size is checked before either byte is read.
  if (starts("ID3") || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) return AudioFormat::Mp3;
  return std::nullopt;
}

}  // namespace

void AudioClipResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  // Cleared first, so a failed load can't leave the previous clip in place.
  Value.reset();
  if (paths.empty() || paths.front().empty()) {
    if (onComplete) onComplete();
    return;
  }
  const std::string name = paths.front();
  ResourceProvider::LoadData(name, DataLoadedCallback([this, name, onComplete](std::optional<Bytes> bytes) {
    if (bytes) {
      try {
        if (auto format = Sniff(*bytes)) {
          auto decoded = SndfileAudioDecoder::DecodeAll(*bytes, *format);
          Value = ::Scenara::Engine::AudioClip::FromSamples(name, decoded.channels, decoded.frequency,
                                                            std::move(decoded.samples));
        } else {
          ::Scenara::Engine::Log::Warning("audio clip of unknown format: " + name);
        }
      } catch (const std::exception& e) {
        ::Scenara::Engine::Log::Warning("audio clip not decoded: " + name + ": " + e.what());
      }
    }
    // Runs after missing bytes, an unknown format or a caught decoding error too, so completion
    // doesn't mean that Value is set.
    if (onComplete) onComplete();
  }));
}

}  // namespace Scenara::Player::ModuleAudio
#endif
