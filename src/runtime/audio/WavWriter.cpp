/*
 * Writes float frames as a 16-bit PCM WAV file. The sizes in the header are unknown until the end,
 * so Open writes a header for zero frames, Write appends samples and counts frames, and Close goes
 * back to fill in the real header. A file that never reaches Close therefore still declares no
 * data.
 */
#include "runtime/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/core/Log.h"

namespace Scenara::Runtime {
namespace {
// Bytes are stored low first by hand, so the file is little-endian on any host.
void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xffff);
  Put16(p + 2, v >> 16);
}
void Header(unsigned char* h, int channels, int frequency, uint64_t frames) {
  // Two bytes per sample. The cap leaves room for the 36 header bytes added to the RIFF size,
  // which would otherwise wrap past 32 bits.
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames * static_cast<uint64_t>(channels) * 2u, 0xFFFFFFFFu - 36u));
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, static_cast<uint32_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(frequency));
  // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
  Put32(h + 28, static_cast<uint32_t>(frequency * channels * 2));
  Put16(h + 32, static_cast<uint32_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}
}  // namespace

WavWriter::~WavWriter() { Close(); }

int16_t WavWriter::ToPcm16(float sample) {
  if (std::isnan(sample)) return 0;
  float s = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
  // Scaling by 32767 on both sides keeps the range symmetric: -1 gives -32767, and 0.5 gives
  // 16383.5, rounded to 16384.
  long v = std::lround(static_cast<double>(s) * 32767.0);
  return static_cast<int16_t>(v);
}

bool WavWriter::Open(const std::filesystem::path& file, int channels, int frequency) {
  // Finishes a file that is still open, so its header is completed before the counters are reset.
  Close();
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) {
    Log::Error("cannot write the WAV file " + file.string());
    return false;
  }
  channels_ = channels;
  frequency_ = frequency;
  frames_ = 0;
  unsigned char h[44];
  Header(h, channels_, frequency_, 0);
  return std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

bool WavWriter::Write(const float* interleaved, size_t frameCount) {
  if (!file_) return false;
  const size_t n = frameCount * static_cast<size_t>(channels_);
  std::vector<unsigned char> bytes(n * 2);
  for (size_t i = 0; i < n; ++i) {
    uint16_t v = static_cast<uint16_t>(ToPcm16(interleaved[i]));
    bytes[2 * i] = static_cast<unsigned char>(v & 0xff);
    bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  frames_ += frameCount;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool WavWriter::Close() {
  if (!file_) return true;
  unsigned char h[44];
  Header(h, channels_, frequency_, frames_);
  bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
  // fclose stands on the left of && so that it runs even when rewriting the header failed; the
  // handle is released either way.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace Scenara::Runtime
