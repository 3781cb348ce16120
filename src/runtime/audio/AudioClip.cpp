/*
 * Builds audio clips from samples in memory or from a stream, and serves their frames by position.
 * The factories check the format first; FromPcm16 converts and passes on to FromSamples, while
 * StreamFromFile opens a file with libsndfile and passes on to FromStream. Read limits a request
 * to the clip's length, then copies from memory or asks the stream under a lock. Lengths and
 * positions count frames, each holding one interleaved sample per channel.
 */
#include "runtime/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/Error.h"

namespace Scenara::Runtime {
namespace {

void CheckFormat(int channels, int frequency) {
  if (channels < 1 || channels > AudioClip::kMaxChannels)
    throw Error("audio clip has an unsupported channel count: " + std::to_string(channels));
  if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency)
    throw Error("audio clip has an unsupported frequency: " + std::to_string(frequency));
}

// Owns the open file handle and closes it on destruction. Reads change the decoder position and
// the cache, so calls must not overlap; AudioClip::Read holds a lock around them.
class SndFileStream : public IAudioStream {
 public:
  SndFileStream(SNDFILE* file, int channels) : file_(file), channels_(static_cast<size_t>(channels)) {}
  ~SndFileStream() override { sf_close(file_); }

  // `out` must have room for frameCount times the channel count. A result below frameCount means
  // the data ended, or a seek or read failed.
  size_t Read(int64_t frame, float* out, size_t frameCount) override {
    // The mixer re-reads the last frame of one block at the start of the next (interpolation);
    // serving that overlap from the previous block avoids a seek, which is costly in compressed
    // formats.
    size_t done = 0;
    // With frames 100 to 611 cached, a request at 611 skips 511 frames and copies one; reading
    // then goes on at 612, where the decoder already stands. The initial cache has no frames, so
    // nothing matches it.
    if (frame >= cacheStart_ && frame < cacheStart_ + static_cast<int64_t>(cacheFrames_)) {
      const size_t skip = static_cast<size_t>(frame - cacheStart_);
      done = std::min(frameCount, cacheFrames_ - skip);
      std::memcpy(out, cache_.data() + skip * channels_, done * channels_ * sizeof(float));
    }
    const int64_t next = frame + static_cast<int64_t>(done);
    if (done < frameCount) {
      if (next != position_) {
        // Frames already copied from the cache are still returned; the cache and the noted
        // position stay as they were.
        if (sf_seek(file_, next, SEEK_SET) < 0) return done;
        position_ = next;
      }
      sf_count_t n = sf_readf_float(file_, out + done * channels_, static_cast<sf_count_t>(frameCount - done));
      // A negative count is taken as no frames, so that it cannot move the position back or wrap
      // when cast to size_t.
      if (n < 0) n = 0;
      position_ += n;
      done += static_cast<size_t>(n);
    }
    // Holds the whole block just delivered, including the part that came from the old cache, so
    // its start is the requested frame.
    cache_.assign(out, out + done * channels_);
    cacheStart_ = frame;
    cacheFrames_ = done;
    return done;
  }

 private:
  SNDFILE* file_;
  size_t channels_;
  // The frame the decoder will deliver next; it must follow every seek and read, or a needed seek
  // would be left out.
  int64_t position_ = 0;
  std::vector<float> cache_;
  int64_t cacheStart_ = -1;
  size_t cacheFrames_ = 0;
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
  CheckFormat(channels, frequency);
  // A remainder would mean an incomplete last frame, and the division below would silently drop it
  // from the length.
  if (interleaved.size() % static_cast<size_t>(channels) != 0)
    throw Error("audio clip '" + name + "': sample count is not a multiple of the channel count");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->lengthFrames_ = static_cast<int64_t>(interleaved.size() / static_cast<size_t>(channels));
  clip->samples_ = std::move(interleaved);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, int channels, int frequency, const int16_t* samples,
                                                size_t sampleCount) {
  CheckFormat(channels, frequency);
  std::vector<float> f(sampleCount);
  // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
  for (size_t i = 0; i < sampleCount; ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
  return FromSamples(std::move(name), channels, frequency, std::move(f));
}

std::shared_ptr<AudioClip> AudioClip::FromStream(std::string name, int channels, int frequency, int64_t lengthFrames,
                                                 std::unique_ptr<IAudioStream> stream) {
  CheckFormat(channels, frequency);
  if (!stream) throw Error("audio clip '" + name + "' has no stream");
  if (lengthFrames < 0) throw Error("audio clip '" + name + "' has a negative length");
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->lengthFrames_ = lengthFrames;
  clip->stream_ = std::move(stream);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::StreamFromFile(const std::filesystem::path& file, std::string name) {
  SF_INFO info;
  // libsndfile expects the format field to be zero when a file is opened for reading.
  std::memset(&info, 0, sizeof info);
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) throw Error("cannot open sound file " + file.string() + ": " + sf_strerror(nullptr));
  // No stream object owns the handle yet, so a failed check has to close it here before passing
  // the error on.
  try {
    CheckFormat(info.channels, info.samplerate);
    // SndFileStream seeks whenever a read does not continue the previous one, so a file that
    // cannot seek is refused.
    if (info.frames < 0 || !info.seekable) throw Error("sound file " + file.string() + " cannot be streamed");
  } catch (...) {
    sf_close(sf);
    throw;
  }
  // Decoders give floats in [-1, 1] without clipping surprises from integer sources.
  sf_command(sf, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  // "voice.ogg" gives the name "voice".
  if (name.empty()) name = file.stem().string();
  return FromStream(std::move(name), info.channels, info.samplerate, info.frames,
                    std::make_unique<SndFileStream>(sf, info.channels));
}

size_t AudioClip::Read(int64_t frame, float* out, size_t frameCount) const {
  // Also ensures that the subtraction below is positive before it is cast to an unsigned type.
  if (frame < 0 || frame >= lengthFrames_ || frameCount == 0) return 0;
  size_t available = static_cast<size_t>(lengthFrames_ - frame);
  // With 1000 frames, a request for 64 at frame 990 is cut to 10.
  size_t n = std::min(frameCount, available);
  if (stream_) {
    // A stream carries state from read to read, so readers take turns. The samples in memory are
    // only read here and need no lock.
    std::lock_guard<std::mutex> lock(streamMutex_);
    return stream_->Read(frame, out, n);
  }
  const size_t ch = static_cast<size_t>(channels_);
  std::memcpy(out, samples_.data() + static_cast<size_t>(frame) * ch, n * ch * sizeof(float));
  return n;
}

}  // namespace Scenara::Runtime
