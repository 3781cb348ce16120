// Decode throughput of the texture-file decoders on one 2048 x 2048 picture, made here and written
// as TGA (raw and run-length), DDS (BGRA, swapped to RGBA) and WebP (lossy and lossless), next to
// libpng's decode of the same picture. Reports megapixels per second.
//   build/release/bench/image_decode_bench
#include <benchmark/benchmark.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "content/decoders/DdsTextureLoader.h"
#include "content/decoders/PngJpegDecoder.h"
#include "content/decoders/TgaTextureLoader.h"
#include "content/decoders/WebpTextureLoader.h"

namespace {

using namespace Scenara::Player;

// Each benchmark encodes one shared picture into its own format in memory, keeps that file in a
// function-local static, and passes it with the decoder under test to a common timing loop.
// Encoding thus stays outside the timed loop and happens once per process, although the library
// may call a benchmark function several times while settling its iteration count. The picture
// itself is built on first use and then reused, so the encoders all start from identical pixels.
constexpr int kSize = 2048;

// RGBA, top row first: smooth gradients with a little structure, so that every codec has work.
const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(kSize) * kSize * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // The seed is fixed and unsigned arithmetic wraps, so every run of the program gets the
        // same picture.
        noise = noise * 1664525u + 1013904223u;
        uint8_t* px = &p[(size_t(y) * kSize + x) * 4];
        px[0] = uint8_t(x / 8);
        px[1] = uint8_t(y / 8);
        // The top three noise bits add 0 to 7, so blue stays within 40 to 47 or 200 to 207 and
        // cannot overflow its byte. The noise also breaks up the 8-pixel stretches in which red is
        // constant.
        px[2] = uint8_t(((x / 64 + y / 64) & 1) ? 200 : 40) + uint8_t(noise >> 29);
        px[3] = 255;
      }
    }
    return p;
  }();
  return pixels;
}

// The buffer must already hold at + 4 bytes. The low byte goes first whatever the host's byte
// order: 0x00FF0000 at offset 92 puts 255 into byte 94.
void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> MakeTga(bool rle) {
  const auto& p = Picture();
  // The size is split low byte first, so 2048 becomes 0, 8. The closing 0x20 declares the top row
  // first, which matches the picture and saves flipping rows.
  std::vector<uint8_t> f = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            uint8_t(kSize & 255), uint8_t(kSize >> 8), uint8_t(kSize & 255), uint8_t(kSize >> 8), 32, 0x20};
  std::vector<uint8_t> bgra(p.size());
  for (size_t i = 0; i < p.size(); i += 4) {
    bgra[i] = p[i + 2], bgra[i + 1] = p[i + 1], bgra[i + 2] = p[i], bgra[i + 3] = p[i + 3];
  }
  if (!rle) {
    f.insert(f.end(), bgra.begin(), bgra.end());
    return f;
  }
  const size_t pixels = bgra.size() / 4;
  size_t i = 0;
  while (i < pixels) {
    // A packet stores its count less one in seven bits, hence the cap of 128.
    size_t run = 1;
    while (i + run < pixels && run < 128 && std::memcmp(&bgra[(i + run) * 4], &bgra[i * 4], 4) == 0) ++run;
    if (run > 1) {
      // A run of 5 becomes 0x84 followed by a single pixel.
      f.push_back(uint8_t(0x80 | (run - 1)));
      f.insert(f.end(), &bgra[i * 4], &bgra[i * 4] + 4);
      i += run;
    } else {
      // Neighbours are compared, so a literal packet also takes the first pixel of a following
      // run: A B B B becomes the literal A B, then a run of two B.
      size_t raw = 1;
      while (i + raw < pixels && raw < 128 && std::memcmp(&bgra[(i + raw) * 4], &bgra[(i + raw - 1) * 4], 4) != 0) ++raw;
      f.push_back(uint8_t(raw - 1));
      f.insert(f.end(), &bgra[i * 4], &bgra[(i + raw) * 4]);
      i += raw;
    }
  }
  return f;
}

std::vector<uint8_t> MakeDds() {
  const auto& p = Picture();
  std::vector<uint8_t> f(128, 0);
  std::memcpy(f.data(), "DDS ", 4);
  PutLE32(f, 4, 124);
  PutLE32(f, 8, 0x100F);
  PutLE32(f, 12, kSize);
  PutLE32(f, 16, kSize);
  PutLE32(f, 76, 32);
  PutLE32(f, 80, 0x41);
  PutLE32(f, 88, 32);
  // The masks apply to the little-endian pixel value, so red in bits 16 to 23 is the third byte.
  // They must agree with the byte order the loop below writes.
  PutLE32(f, 92, 0x00FF0000);
  PutLE32(f, 96, 0x0000FF00);
  PutLE32(f, 100, 0x000000FF);
  PutLE32(f, 104, 0xFF000000);
  const size_t start = f.size();
  f.resize(start + p.size());
  for (size_t i = 0; i < p.size(); i += 4) {
    f[start + i] = p[i + 2], f[start + i + 1] = p[i + 1], f[start + i + 2] = p[i], f[start + i + 3] = p[i + 3];
  }
  return f;
}

std::vector<uint8_t> MakeWebp(bool lossless) {
  uint8_t* out = nullptr;
  const size_t size = lossless ? WebPEncodeLosslessRGBA(Picture().data(), kSize, kSize, kSize * 4, &out)
                               : WebPEncodeRGBA(Picture().data(), kSize, kSize, kSize * 4, 85.0f, &out);
  // Zero is the encoder's failure result. On success the library owns the buffer, so it is copied
  // before WebPFree.
  if (size == 0) throw std::runtime_error("WebP encoding failed");
  std::vector<uint8_t> f(out, out + size);
  WebPFree(out);
  return f;
}

std::vector<uint8_t> MakePng() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only finds the size needed; the second call writes the file and
  // updates the size for the final resize.
  png_image_write_to_memory(&image, nullptr, &size, 0, Picture().data(), 0, nullptr);
  std::vector<uint8_t> f(size);
  if (!png_image_write_to_memory(&image, f.data(), &size, 0, Picture().data(), 0, nullptr)) {
    throw std::runtime_error("PNG encoding failed");
  }
  f.resize(size);
  return f;
}

template <class Decode>
void Run(benchmark::State& state, const std::vector<uint8_t>& file, Decode decode) {
  for (auto _ : state) {
    // The image dies at the end of each iteration, so releasing it is timed too.
    auto image = decode(std::span<const uint8_t>(file));
    benchmark::DoNotOptimize(image);
  }
  // Each iteration counts about 4.19 megapixels, which the rate flag divides by the measured time.
  state.counters["Mpix/s"] =
      benchmark::Counter(double(kSize) * kSize / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["fileKB"] = double(file.size()) / 1024.0;
}

void BM_TgaRaw(benchmark::State& s) {
  static const auto f = MakeTga(false);
  Run(s, f, [](auto b) { return TgaTextureLoader::Decode(b); });
}
void BM_TgaRle(benchmark::State& s) {
  static const auto f = MakeTga(true);
  Run(s, f, [](auto b) { return TgaTextureLoader::Decode(b); });
}
void BM_DdsBgra(benchmark::State& s) {
  static const auto f = MakeDds();
  Run(s, f, [](auto b) { return DdsTextureLoader::Decode(b); });
}
void BM_WebpLossy(benchmark::State& s) {
  static const auto f = MakeWebp(false);
  Run(s, f, [](auto b) { return WebpTextureLoader::Decode(b); });
}
void BM_WebpLossless(benchmark::State& s) {
  static const auto f = MakeWebp(true);
  Run(s, f, [](auto b) { return WebpTextureLoader::Decode(b); });
}
void BM_PngLibpng(benchmark::State& s) {
  // Encoded on the first call, so filtering this benchmark out skips the encoding as well.
  static const auto f = MakePng();
  Run(s, f, [](auto b) { return PngJpegDecoder::DecodePng(b); });
}

BENCHMARK(BM_TgaRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdsBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpLossy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpng)->Unit(benchmark::kMillisecond);

}  // namespace
