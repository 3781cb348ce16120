/*
 * Holds the mip levels of a texture in one byte vector and converts single pixels between their
 * stored format and Color32. Pixel writes change only the CPU bytes; Apply then rebuilds the lower
 * levels and raises version_, which tells the device to upload, and UploadDone frees the bytes of
 * a texture that is no longer readable. Code that touches pixels therefore checks readable_ or an
 * empty data_ first. LevelOffset gives the start of a level, and the pixel functions add row and
 * column to it.
 */
#include "runtime/gfx/detail/FloatToInt.h"
#include "runtime/gfx/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/Error.h"
#include "runtime/gfx/GraphicsDevice.h"
#include "runtime/gfx/RenderTexture.h"

namespace Scenara::Runtime {
namespace {

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint8_t Expand4(int v) { return static_cast<uint8_t>(v * 17); }
// Copies the top bits into the free low bits so that the range ends map exactly: 31 gives 248 | 7
// = 255 and 0 stays 0. A plain shift would stop at 248.
uint8_t Expand5(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Expand6(int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

Color32 DecodePixel(TextureFormat f, const uint8_t* p) {
  switch (f) {
    case TextureFormat::Alpha8: return {255, 255, 255, p[0]};
    case TextureFormat::ARGB4444: {
      uint16_t v = ReadU16(p);
      return {Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand4(v >> 12)};
    }
    case TextureFormat::RGBA4444: {
      uint16_t v = ReadU16(p);
      return {Expand4(v >> 12), Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15)};
    }
    case TextureFormat::RGB565: {
      uint16_t v = ReadU16(p);
      return {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
    }
    case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
    case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
    case TextureFormat::BGRA32: return {p[2], p[1], p[0], p[3]};
    case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
    default: return {};
  }
}

void EncodePixel(TextureFormat f, uint8_t* p, Color32 c) {
  // Adding 127 before the division rounds to nearest: 128 gives 2047 / 255 = 8. A value made by
  // Expand4 comes back unchanged, as 17 * n * 15 is 255 * n.
  auto q4 = [](uint8_t v) { return static_cast<uint16_t>((v * 15 + 127) / 255); };
  auto q5 = [](uint8_t v) { return static_cast<uint16_t>((v * 31 + 127) / 255); };
  auto q6 = [](uint8_t v) { return static_cast<uint16_t>((v * 63 + 127) / 255); };
  switch (f) {
    case TextureFormat::Alpha8: p[0] = c.a; break;
    case TextureFormat::ARGB4444:
      WriteU16(p, static_cast<uint16_t>((q4(c.a) << 12) | (q4(c.r) << 8) | (q4(c.g) << 4) | q4(c.b)));
      break;
    case TextureFormat::RGBA4444:
      WriteU16(p, static_cast<uint16_t>((q4(c.r) << 12) | (q4(c.g) << 8) | (q4(c.b) << 4) | q4(c.a)));
      break;
    case TextureFormat::RGB565:
      WriteU16(p, static_cast<uint16_t>((q5(c.r) << 11) | (q6(c.g) << 5) | q5(c.b)));
      break;
    case TextureFormat::RGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
    case TextureFormat::RGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
    case TextureFormat::BGRA32: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; break;
    case TextureFormat::ARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
    default: break;
  }
}

// Colour endpoints of a DXT block (8 bytes at p); fills the 4-entry palette.
void DxtPalette(const uint8_t* p, bool allowTransparent, Color32 out[4]) {
  uint16_t c0 = ReadU16(p), c1 = ReadU16(p + 2);
  auto unpack = [](uint16_t v) {
    return Color32{Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
  };
  out[0] = unpack(c0);
  out[1] = unpack(c1);
  auto mix = [](Color32 a, Color32 b, int wa, int wb, int d) {
    return Color32{static_cast<uint8_t>((a.r * wa + b.r * wb) / d), static_cast<uint8_t>((a.g * wa + b.g * wb) / d),
                   static_cast<uint8_t>((a.b * wa + b.b * wb) / d), 255};
  };
  // The order of the two packed endpoints selects the mode. Red values 255 and 0 give the steps
  // 170 and 85 in four-colour mode, or the single midpoint 127 plus a clear entry in the other.
  // DXT5 has its own alpha and passes false, so it gets four colours whatever the order.
  if (c0 > c1 || !allowTransparent) {
    out[2] = mix(out[0], out[1], 2, 1, 3);
    out[3] = mix(out[0], out[1], 1, 2, 3);
  } else {
    out[2] = mix(out[0], out[1], 1, 1, 2);
    out[3] = {0, 0, 0, 0};
  }
}

Color32 DecodeDxtPixel(TextureFormat f, const uint8_t* level, int width, int x, int y) {
  // Rounds up because a partly covered block is stored whole. At width 10 a row has 3 blocks, so
  // pixel (9, 5) lies in block 1 * 3 + 2 = 5, at index 1 * 4 + 1 = 5 inside it.
  int blocksX = (width + 3) / 4;
  int blockBytes = f == TextureFormat::DXT1 ? 8 : 16;
  const uint8_t* block = level + (static_cast<size_t>(y / 4) * blocksX + x / 4) * blockBytes;
  int px = x % 4, py = y % 4, idx = py * 4 + px;
  // A DXT5 block starts with 8 bytes of alpha; its colour half has the same layout as a DXT1
  // block.
  const uint8_t* colour = f == TextureFormat::DXT1 ? block : block + 8;
  Color32 pal[4];
  DxtPalette(colour, f == TextureFormat::DXT1, pal);
  // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
  // sign bit.
  uint32_t bits = colour[4] | (colour[5] << 8) | (colour[6] << 16) | (static_cast<uint32_t>(colour[7]) << 24);
  Color32 c = pal[(bits >> (2 * idx)) & 3];
  if (f == TextureFormat::DXT5) {
    int a0 = block[0], a1 = block[1];
    // Sixteen 3-bit codes fill 48 bits, and a code may straddle two bytes, so all six bytes are
    // joined before shifting.
    uint64_t abits = 0;
    for (int i = 0; i < 6; ++i) abits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    int code = static_cast<int>((abits >> (3 * idx)) & 7);
    int a;
    // Codes 0 and 1 are the endpoints themselves. With a0 > a1 the other six are blends: 255 and 0
    // give (6 * 255 + 0) / 7 = 218 for code 2. Otherwise four are blends and codes 6 and 7 mean 0
    // and 255: endpoints 0 and 255 give 51 for code 2.
    if (code == 0) a = a0;
    else if (code == 1) a = a1;
    else if (a0 > a1) a = ((8 - code) * a0 + (code - 1) * a1) / 7;
    else if (code == 6) a = 0;
    else if (code == 7) a = 255;
    else a = ((6 - code) * a0 + (code - 1) * a1) / 5;
    c.a = static_cast<uint8_t>(a);
  }
  return c;
}

void CheckSize(int width, int height) {
  if (width < 1 || height < 1 || width > Texture::kMaxDimension || height > Texture::kMaxDimension)
    throw Error("texture size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1.." +
                std::to_string(Texture::kMaxDimension));
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, int mipCount)
    : BaseTexture(width, height), format_(format), mipCount_(mipCount) {
  // The upper bound leaves at least one level to upload: a limit of 20 on a chain of 3 levels
  // drops 2.
  if (mipCount_ > 1) topMipsDropped_ = std::clamp(GlobalTextureLimit(), 0, mipCount_ - 1);
  data_.assign(DataSize(), 0);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, bool mipChain) {
  CheckSize(width, height);
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Texture>(new Texture(width, height, format, mipChain ? FullMipCount(width, height) : 1));
}

std::shared_ptr<Texture> Texture::CreateExternal(int width, int height, TextureFormat format, bool mipChain,
                                                 uint32_t glTexture) {
  CheckSize(width, height);
  auto t = std::shared_ptr<Texture>(new Texture(width, height, format, mipChain ? FullMipCount(width, height) : 1));
  t->externalId_ = glTexture;
  t->readable_ = false;
  // The constructor has allocated zeroed levels; they are released because the pixels live in the
  // GL texture alone.
  t->data_.clear();
  t->data_.shrink_to_fit();
  return t;
}

namespace {
std::shared_ptr<Texture> MakeBuiltin(const char* name, Color32 c) {
  auto t = Texture::Create(4, 4, TextureFormat::RGBA32, false);
  t->SetName(name);
  t->Fill(c);
  t->Apply(false, false);
  return t;
}
}  // namespace

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = MakeBuiltin("White", {255, 255, 255, 255});
    // Set here because MakeBuiltin is a free function and cannot reach the private flag. From now
    // on Destroy and Reinitialize refuse, and Apply leaves the texture readable.
    t->builtin_ = true;
    return t;
  }();
  return white;
}

const std::shared_ptr<Texture>& Texture::Black() {
  static const std::shared_ptr<Texture> black = [] {
    auto t = MakeBuiltin("Black", {0, 0, 0, 255});
    t->builtin_ = true;
    return t;
  }();
  return black;
}

size_t Texture::DataSize() const { return LevelOffset(mipCount_); }

// Sums the sizes of the levels before mip. For RGBA32 at 4 x 4 the levels take 64, 16 and 4 bytes,
// so level 2 starts at 80. Passing mipCount_ gives the total, 84, which is how DataSize works;
// larger values give the same total.
size_t Texture::LevelOffset(int mip) const {
  size_t offset = 0;
  for (int i = 0; i < std::min(mip, mipCount_); ++i) offset += TextureLevelSize(format_, LevelWidth(i), LevelHeight(i));
  return offset;
}

// The clamp keeps the shift count defined for an int, and the lower bound of 1 lets the short side
// stay at one pixel while the long side still shrinks: level 2 of 8 x 2 is 2 x 1.
int Texture::LevelWidth(int mip) const { return std::max(1, width_ >> std::clamp(mip, 0, 30)); }
int Texture::LevelHeight(int mip) const { return std::max(1, height_ >> std::clamp(mip, 0, 30)); }

void Texture::LoadRawTextureData(std::span<const uint8_t> data) {
  if (destroyed_ || IsExternal()) return;
  size_t first = TextureLevelSize(format_, width_, height_);
  size_t all = DataSize();
  // A compressed chain has to arrive complete, since GenerateMips works on single pixels and
  // cannot build its lower levels. Other formats may bring level 0 alone.
  if (data.size() < first || (mipCount_ > 1 && data.size() < all && IsCompressedFormat(format_)))
    throw Error("texture data of " + std::to_string(data.size()) + " bytes is too short for " +
                std::to_string(width_) + "x" + std::to_string(height_) + " " + TextureFormatName(format_) +
                (mipCount_ > 1 ? " with mip chain (" + std::to_string(all) + " bytes)" : " (" + std::to_string(first) + " bytes)"));
  // Sizes the buffer again as well as zeroing it, because UploadDone may have emptied it; a
  // texture that is no longer readable can thus be loaded anew.
  data_.assign(DataSize(), 0);
  std::memcpy(data_.data(), data.data(), std::min(data.size(), all));
  // Rebuilds every level below 0, so lower levels that were given only in part are overwritten.
  if (data.size() < all) GenerateMips();
  ++version_;
}

std::span<const uint8_t> Texture::RawTextureData() const {
  if (!readable_) return {};
  return data_;
}

std::span<uint8_t> Texture::MutableRawTextureData() {
  if (!readable_) return {};
  return data_;
}

bool Texture::SwapRawTextureData(std::vector<uint8_t>& bytes) {
  if (!readable_ || destroyed_ || IsExternal() || mipCount_ != 1 || bytes.size() != data_.size()) return false;
  // The caller is left with the previous bytes, a buffer of the right size to refill for the next
  // swap. version_ stays as it was, so without Apply the device sees no change.
  data_.swap(bytes);
  return true;
}

Color32 Texture::GetPixel32(int x, int y, int mip) const {
  if (!readable_ || data_.empty() || mip < 0 || mip >= mipCount_) return {};
  int w = LevelWidth(mip), h = LevelHeight(mip);
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  const uint8_t* level = data_.data() + LevelOffset(mip);
  // Block formats have to branch off before the bytes-per-pixel addressing below, which cannot
  // locate a pixel inside a block.
  if (format_ == TextureFormat::DXT1 || format_ == TextureFormat::DXT5) return DecodeDxtPixel(format_, level, w, x, y);
  int bpp = BytesPerPixel(format_);
  if (bpp == 0) return {};
  return DecodePixel(format_, level + (static_cast<size_t>(y) * w + x) * bpp);
}

Color Texture::GetPixel(int x, int y, int mip) const { return Color::FromColor32(GetPixel32(x, y, mip)); }

Color Texture::GetPixelBilinear(float u, float v) const {
  // Pixel centres lie at half steps, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an equal
  // mix of columns 1 and 2. At u = 0, fx is -0.5 and floor gives column -1, which GetPixel clamps
  // to 0, so the edge colour comes out unmixed.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  int x0 = FloatToInt(std::floor(fx)), y0 = FloatToInt(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0), c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
  return (c00 * (1 - tx) + c10 * tx) * (1 - ty) + (c01 * (1 - tx) + c11 * tx) * ty;
}

std::vector<Color32> Texture::GetPixels32(int mip) const {
  std::vector<Color32> out;
  // A bad level gives an empty vector, whereas an unreadable texture still gives width x height
  // default pixels.
  if (mip < 0 || mip >= mipCount_) return out;
  int w = LevelWidth(mip), h = LevelHeight(mip);
  out.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(GetPixel32(x, y, mip));
  return out;
}

void Texture::SetPixel(int x, int y, Color32 color, int mip) {
  int bpp = BytesPerPixel(format_);
  if (!readable_ || data_.empty() || bpp == 0 || mip < 0 || mip >= mipCount_) return;
  int w = LevelWidth(mip), h = LevelHeight(mip);
  // Pixels outside the level are dropped, not clamped as in GetPixel32. ReadPixels relies on this
  // to clip a rectangle that overhangs the texture.
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  EncodePixel(format_, data_.data() + LevelOffset(mip) + (static_cast<size_t>(y) * w + x) * bpp, color);
}

void Texture::SetPixels32(std::span<const Color32> pixels, int mip) {
  int bpp = BytesPerPixel(format_);
  if (!readable_ || data_.empty() || bpp == 0 || mip < 0 || mip >= mipCount_) return;
  int w = LevelWidth(mip), h = LevelHeight(mip);
  if (pixels.size() != static_cast<size_t>(w) * h)
    throw Error("SetPixels32 needs " + std::to_string(static_cast<size_t>(w) * h) + " pixels, got " +
                std::to_string(pixels.size()));
  uint8_t* level = data_.data() + LevelOffset(mip);
  for (size_t i = 0; i < pixels.size(); ++i) EncodePixel(format_, level + i * bpp, pixels[i]);
}

void Texture::Fill(Color32 color) {
  int bpp = BytesPerPixel(format_);
  if (!readable_ || data_.empty() || bpp == 0) return;
  // Level 0 sits at the front of data_, so no offset is needed; lower levels keep their old pixels
  // until Apply.
  size_t n = static_cast<size_t>(width_) * height_;
  for (size_t i = 0; i < n; ++i) EncodePixel(format_, data_.data() + i * bpp, color);
}

bool Texture::ReadPixels(const Rect& source, int destX, int destY) {
  auto* device = GraphicsDevice::Current();
  if (!device || !readable_ || data_.empty() || BytesPerPixel(format_) == 0) return false;
  // This bound keeps destX + x within int, as FloatToInt caps the width and height at 1e9.
  if (destX < -kMaxDimension || destY < -kMaxDimension || destX > kMaxDimension || destY > kMaxDimension) return false;
  int w = FloatToInt(source.width), h = FloatToInt(source.height);
  auto active = RenderTexture::Active();
  auto pixels = device->ReadPixels(active.get(), FloatToInt(source.x), FloatToInt(source.y), w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(destX + x, destY + y, pixels[static_cast<size_t>(y) * w + x]);
  return true;
}

void Texture::GenerateMips() {
  int bpp = BytesPerPixel(format_);
  if (bpp == 0 || mipCount_ <= 1 || data_.empty()) return;
  // Each level is averaged from the one just above it, so the levels must be built in this order.
  for (int mip = 1; mip < mipCount_; ++mip) {
    int pw = LevelWidth(mip - 1), ph = LevelHeight(mip - 1);
    int w = LevelWidth(mip), h = LevelHeight(mip);
    const uint8_t* src = data_.data() + LevelOffset(mip - 1);
    uint8_t* dst = data_.data() + LevelOffset(mip);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int sum[4] = {0, 0, 0, 0}, n = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp repeats the last row or column when the level above is one pixel thick:
            // going from 4 x 1 to 2 x 1, both rows read row 0. Four samples are thus taken each
            // time, and 255, 0, 0, 0 average to 63.
            int sx = std::min(x * 2 + dx, pw - 1), sy = std::min(y * 2 + dy, ph - 1);
            Color32 c = DecodePixel(format_, src + (static_cast<size_t>(sy) * pw + sx) * bpp);
            sum[0] += c.r; sum[1] += c.g; sum[2] += c.b; sum[3] += c.a;
            ++n;
          }
        EncodePixel(format_, dst + (static_cast<size_t>(y) * w + x) * bpp,
                    {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                     static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)});
      }
    }
  }
}

void Texture::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (destroyed_) return;
  // Has to come before readable_ is cleared below, or a call asking for both would skip the mips.
  // The bytes themselves stay until UploadDone, so the device can still fetch them.
  if (updateMipmaps && readable_) GenerateMips();
  if (makeNoLongerReadable && !builtin_) readable_ = false;
  ++version_;
}

void Texture::UploadDone() {
  if (!readable_ && !builtin_) {
    data_.clear();
    data_.shrink_to_fit();
  }
}

void Texture::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  if (builtin_ || IsExternal()) return;
  // Throws before any field changes, so a bad size leaves the old contents intact.
  CheckSize(width, height);
  width_ = width;
  height_ = height;
  format_ = format;
  mipCount_ = mipChain ? FullMipCount(width, height) : 1;
  topMipsDropped_ = mipCount_ > 1 ? std::clamp(GlobalTextureLimit(), 0, mipCount_ - 1) : 0;
  // Also brings back a texture that was destroyed or had given up its CPU copy.
  readable_ = true;
  destroyed_ = false;
  data_.assign(DataSize(), 0);
  ++version_;
}

bool Texture::Destroy() {
  if (builtin_) return false;
  if (destroyed_) return true;
  BaseTexture::Destroy();
  data_.clear();
  data_.shrink_to_fit();
  readable_ = false;
  // The raised version lets the device notice that the contents are gone.
  ++version_;
  return true;
}

int Texture::GlobalTextureLimit() { return std::max(0, globalTextureLimit.Get()); }

}  // namespace Scenara::Runtime
