/*
 * Turns encoded sound data into interleaved float frames by letting libsndfile pull its bytes
 * through five callbacks. Both entry points fill a Source, either with a copy of the bytes or with
 * a caller's stream, and meet in Open, which checks the result against the told format and the
 * limits before a decoder is handed out. Read and Seek then work on the open handle, and
 * libsndfile comes back through the callbacks with the Source as its user pointer. The Source must
 * therefore stay at one address until the handle is closed.
 */
#include "content/assets/SndfileAudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/Error.h"

namespace Scenara::Player {

const char* AudioFormatName(AudioFormat format) {
  switch (format) {
    case AudioFormat::OggVorbis: return "Ogg Vorbis";
    case AudioFormat::Wav: return "WAV";
    case AudioFormat::Aiff: return "AIFF";
    case AudioFormat::Mp3: return "MP3";
  }
  // Reached only by a value outside the four enumerators, such as one made by a cast.
  return "?";
}

// The bytes libsndfile reads: a private copy, or a stream owned elsewhere.
struct SndfileAudioDecoder::Source {
  std::vector<uint8_t> bytes;
  // Offset of the next byte for either kind of source, so Tell can answer without asking the
  // stream.
  sf_count_t position = 0;
  std::istream* stream = nullptr;
  // Measured once in OpenStream, so Length does not have to move the stream's read position.
  sf_count_t streamLength = 0;
};

namespace {

using Source = SndfileAudioDecoder::Source;

sf_count_t Length(void* user) {
  auto* s = static_cast<Source*>(user);
  return s->stream ? s->streamLength : sf_count_t(s->bytes.size());
}

sf_count_t SeekTo(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<Source*>(user);
  const sf_count_t length = Length(user);
  // A whence other than SEEK_CUR and SEEK_END counts from 0, which covers SEEK_SET. With a length
  // of 100, SEEK_END and offset -10 give target 90.
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = s->position;
  if (whence == SEEK_END) base = length;
  const sf_count_t target = base + offset;
  // The end itself is a valid target: with a length of 100, 100 is accepted and 101 refused.
  if (target < 0 || target > length) return -1;
  s->position = target;
  if (s->stream) {
    // A fail flag left by an earlier operation would make seekg fail.
    s->stream->clear();
    s->stream->seekg(target);
    if (!*s->stream) return -1;
  }
  return s->position;
}

sf_count_t ReadBytes(void* out, sf_count_t count, void* user) {
  auto* s = static_cast<Source*>(user);
  if (count <= 0) return 0;
  if (s->stream) {
    s->stream->read(static_cast<char*>(out), std::streamsize(count));
    const sf_count_t got = sf_count_t(s->stream->gcount());
    s->position += got;
    // A read that meets the end sets the fail flag even though gcount bytes arrived. It is cleared
    // so that later calls work; the short count alone tells libsndfile about the end.
    if (!*s->stream) s->stream->clear();
    return got;
  }
  const sf_count_t available = std::max<sf_count_t>(0, sf_count_t(s->bytes.size()) - s->position);
  const sf_count_t n = std::min(count, available);
  if (n > 0) std::memcpy(out, s->bytes.data() + s->position, size_t(n));
  s->position += n;
  return n;
}

// Fills the write slot of libsndfile's callback table; the handle is opened with SFM_READ.
sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Source*>(user)->position; }

bool MatchesFormat(int sfFormat, AudioFormat told) {
  // The mask strips sample encoding and byte order, so 16-bit and 24-bit WAV data compare alike.
  const int major = sfFormat & SF_FORMAT_TYPEMASK;
  switch (told) {
    case AudioFormat::OggVorbis: return major == SF_FORMAT_OGG;
    case AudioFormat::Wav: return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
    case AudioFormat::Aiff: return major == SF_FORMAT_AIFF;
    case AudioFormat::Mp3: return major == SF_FORMAT_MPEG;
  }
  return false;
}

[[noreturn]] void Fail(const std::string& reason) { throw Runtime::Error("SndfileAudioDecoder: " + reason); }

}  // namespace

std::unique_ptr<SndfileAudioDecoder> SndfileAudioDecoder::OpenMemory(std::span<const uint8_t> bytes, AudioFormat format,
                                                                     const AudioDecodeLimits& limits) {
  auto source = std::make_unique<Source>();
  source->bytes.assign(bytes.begin(), bytes.end());
  return Open(std::move(source), format, limits);
}

std::unique_ptr<SndfileAudioDecoder> SndfileAudioDecoder::OpenStream(std::istream& stream, AudioFormat format,
                                                                     const AudioDecodeLimits& limits) {
  auto source = std::make_unique<Source>();
  source->stream = &stream;
  // Stale flags would make the seek fail and a usable stream look unmeasurable. The rewind after
  // measuring puts the stream at 0, where Source's position starts.
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff end = stream.tellg();
  stream.seekg(0, std::ios::beg);
  if (end < 0 || !stream) Fail("the stream cannot be measured");
  source->streamLength = sf_count_t(end);
  return Open(std::move(source), format, limits);
}

std::unique_ptr<SndfileAudioDecoder> SndfileAudioDecoder::Open(std::unique_ptr<Source> source, AudioFormat format,
                                                               const AudioDecodeLimits& limits) {
  std::unique_ptr<SndfileAudioDecoder> decoder(new SndfileAudioDecoder());
  decoder->source_ = std::move(source);
  SF_VIRTUAL_IO io{Length, SeekTo, ReadBytes, WriteBytes, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, decoder->source_.get());
  if (file == nullptr) Fail(std::string("not a sound: ") + sf_strerror(nullptr));
  // Stored before the checks below: when one of them throws, the decoder's destructor closes the
  // handle.
  decoder->file_ = file;
  if (!MatchesFormat(info.format, format)) Fail(std::string("the data is not ") + AudioFormatName(format));
  if (info.channels < 1 || info.channels > limits.maxChannels) Fail(std::to_string(info.channels) + " channels");
  if (info.samplerate < 1 || info.samplerate > limits.maxFrequency) {
    Fail("sample rate " + std::to_string(info.samplerate));
  }
  decoder->channels_ = info.channels;
  decoder->frequency_ = info.samplerate;
  decoder->frames_ = std::max<sf_count_t>(info.frames, 0);
  // Integer files read as floats in -1..1 without clipping surprises.
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  return decoder;
}

SndfileAudioDecoder::~SndfileAudioDecoder() {
  // The destructor body runs before source_ is destroyed, so callbacks made during sf_close still
  // find their Source.
  if (file_ != nullptr) sf_close(static_cast<SNDFILE*>(file_));
}

int64_t SndfileAudioDecoder::Read(float* out, int64_t frameCount) {
  if (file_ == nullptr || out == nullptr || frameCount <= 0) return 0;
  // Counts frames, not floats: 4096 stereo frames fill 8192 floats of out.
  const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), out, frameCount);
  return got > 0 ? got : 0;
}

bool SndfileAudioDecoder::Seek(int64_t frame) {
  if (file_ == nullptr) return false;
  return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) == frame;
}

DecodedAudio SndfileAudioDecoder::DecodeAll(std::span<const uint8_t> bytes, AudioFormat format,
                                            const AudioDecodeLimits& limits) {
  std::unique_ptr<SndfileAudioDecoder> decoder = OpenMemory(bytes, format, limits);
  DecodedAudio audio;
  audio.channels = decoder->Channels();
  audio.frequency = decoder->Frequency();
  // Read in blocks: the header's frame count is a hint, never an allocation size.
  constexpr int64_t kBlockFrames = 4096;
  std::vector<float> block(size_t(kBlockFrames * audio.channels));
  while (true) {
    const int64_t got = decoder->Read(block.data(), kBlockFrames);
    if (got <= 0) break;
    // Tested before the insert, so samples never grows past the limit. The default of 115,200,000
    // samples holds 57,600,000 stereo frames.
    if (int64_t(audio.samples.size()) + got * audio.channels > limits.maxSamples) {
      Fail("the sound is longer than " + std::to_string(limits.maxSamples) + " samples");
    }
    audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + ptrdiff_t(got * audio.channels));
  }
  audio.frames = int64_t(audio.samples.size()) / audio.channels;
  if (audio.frames == 0) Fail("no audio frames");
  return audio;
}

}  // namespace Scenara::Player
