// Fuzzes the audio decoding of downloaded bytes (Ogg Vorbis, WAV, AIFF, MP3 through libsndfile),
// with the format sniffed from the first bytes as the clip resource does.
#include <cstdint>
#include <span>

#include "content/assets/SndfileAudioDecoder.h"
#include "runtime/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Scenara::Player;
  const std::span<const uint8_t> bytes(data, size);
  AudioFormat format = AudioFormat::Mp3;
  if (size >= 4 && data[0] == 'O' && data[1] == 'g' && data[2] == 'g' && data[3] == 'S') format = AudioFormat::OggVorbis;
  else if (size >= 4 && data[0] == 'R' && data[1] == 'I' && data[2] == 'F' && data[3] == 'F') format = AudioFormat::Wav;
  else if (size >= 4 && data[0] == 'F' && data[1] == 'O' && data[2] == 'R' && data[3] == 'M') format = AudioFormat::Aiff;
  AudioDecodeLimits limits;
  limits.maxSamples = int64_t{1} << 22;
  try {
    SndfileAudioDecoder::DecodeAll(bytes, format, limits);
  } catch (const Scenara::Runtime::Error&) {
  }
  return 0;
}
