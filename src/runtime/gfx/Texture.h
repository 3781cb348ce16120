#pragma once
// A 2D texture made from raw bytes, kept on the CPU and uploaded by the GL device when it is first
// drawn after a change (Apply). Logic tests need no GL: everything here works without a device.
//
// Data layout: the mip levels from the largest down, without padding; inside each level the rows
// in stored order, the first row being the BOTTOM row of the texture (pixel y = 0). Channel byte
// orders: RGB24 R G B, RGBA32 R G B A, BGRA32 B G R A, ARGB32 A R G B; the 16-bit formats are
// little-endian words with the masks ARGB4444 A 0xF000 R 0x0F00 G 0x00F0 B 0x000F, RGBA4444
// R 0xF000 G 0x0F00 B 0x00F0 A 0x000F, RGB565 R 0xF800 G 0x07E0 B 0x001F. Alpha8 reads as white
// with that alpha. DXT1/DXT5 are decoded for pixel reads; the mobile formats (PVRTC, ETC) are kept
// as opaque bytes (ETC1/ETC2 upload natively on GLES 3; PVRTC draws as clear).
//
// Ownership: std::shared_ptr; `Destroy` frees the contents while holders keep a valid, empty
// object. The built-in white and black textures cannot be destroyed. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/WorldService.h"
#include "runtime/gfx/BaseTexture.h"
#include "runtime/gfx/Color.h"
#include "runtime/gfx/Rect.h"
#include "runtime/image/TextureFormat.h"

namespace Scenara::Runtime {

class Texture : public BaseTexture {
 public:
  static constexpr int kMaxDimension = 16384;

  // Throws Error when width or height is outside 1..kMaxDimension. Contents start zeroed.
  static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format, bool mipChain = false);
  // Wraps a GL texture made elsewhere (not owned, never deleted here). No CPU data.
  static std::shared_ptr<Texture> CreateExternal(int width, int height, TextureFormat format, bool mipChain,
                                                 uint32_t glTexture);
  // The built-in 4 x 4 textures: opaque white, opaque black. Never destroyed.
  static const std::shared_ptr<Texture>& White();
  static const std::shared_ptr<Texture>& Black();

  TextureFormat Format() const { return format_; }
  bool HasMipChain() const { return mipCount_ > 1; }
  int MipCount() const { return mipCount_; }
  bool IsBuiltin() const { return builtin_; }
  bool IsExternal() const { return externalId_ != 0; }
  uint32_t ExternalId() const { return externalId_; }
  // A readable texture keeps its CPU copy after upload (pixel hit tests need it).
  bool IsReadable() const { return readable_; }

  // Bytes of all levels.
  size_t DataSize() const;
  // Offset and size of one level inside the data.
  size_t LevelOffset(int mip) const;
  int LevelWidth(int mip) const;
  int LevelHeight(int mip) const;

  // Copies raw bytes in this texture's format and layout. Throws Error when fewer bytes than the
  // first level (or than all levels, for a mip chain) are given; extra bytes are ignored. With a
  // mip chain and only the first level given, the rest is generated on Apply.
  void LoadRawTextureData(std::span<const uint8_t> data);
  // The CPU copy (empty once not readable and uploaded, or destroyed). Call Apply after writing.
  std::span<const uint8_t> RawTextureData() const;
  std::span<uint8_t> MutableRawTextureData();
  // Exchanges the CPU copy with `bytes` when they hold exactly as many bytes (a readable texture
  // without a mip chain), so that a producer of whole frames hands one over without copying it;
  // false (nothing exchanged) otherwise. Call Apply after.
  bool SwapRawTextureData(std::vector<uint8_t>& bytes);

  // Pixel access (y = 0 is the bottom row). Coordinates are clamped to the level. Unreadable,
  // destroyed or opaque-compressed textures read as clear.
  Color32 GetPixel32(int x, int y, int mip = 0) const;
  Color GetPixel(int x, int y, int mip = 0) const;
  // Bilinear sample at normalised (u, v), clamped to the edge.
  Color GetPixelBilinear(float u, float v) const;
  // Whole level, bottom row first.
  std::vector<Color32> GetPixels32(int mip = 0) const;
  // Writes pixels of uncompressed formats (no effect otherwise). SetPixels32 throws Error when the
  // count is not the level's width x height.
  void SetPixel(int x, int y, Color32 color, int mip = 0);
  void SetPixels32(std::span<const Color32> pixels, int mip = 0);
  // Fills level 0 with one colour (uncompressed formats).
  void Fill(Color32 color);
  // Copies the rectangle `source` (pixels) of the active render target (RenderTexture::Active(),
  // or the screen) into level 0 at (destX, destY); Apply to upload. Needs a live device and an
  // uncompressed, readable texture; false otherwise.
  bool ReadPixels(const Rect& source, int destX, int destY);

  // Marks the contents changed so that the device uploads them on next use. updateMipmaps rebuilds
  // the levels below 0 from level 0 (uncompressed formats with a mip chain). makeNoLongerReadable
  // lets the device drop the CPU copy after uploading; IsReadable is false from now on.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // New size and format; contents zeroed. Throws Error on a bad size. Not for built-in textures.
  void Reinitialize(int width, int height, TextureFormat format, bool mipChain);

  bool Destroy() override;

  // Content version, raised by every Apply/Load/Reinitialize: the device re-uploads when it differs.
  uint64_t ContentVersion() const { return version_; }
  // Number of top mip levels the device skips on upload: the global texture limit at creation,
  // kept below the level count (0 without a mip chain).
  int TopMipsDropped() const { return topMipsDropped_; }

  // The global texture limit: how many top mip levels are dropped from textures created while it
  // is set (a memory saver for small devices). Default 0; negative counts as 0. The current
  // world's setting.
  static constexpr WorldValue<int, "Texture::globalTextureLimit"> globalTextureLimit{};
  static int GlobalTextureLimit();
  static void SetGlobalTextureLimit(int levels) { globalTextureLimit = levels; }

  // For the GL device: the bytes to upload (may be empty for external/destroyed textures), and
  // a call after uploading that drops the copy of a non-readable texture.
  std::span<const uint8_t> UploadData() const { return data_; }
  void UploadDone();

 private:
  Texture(int width, int height, TextureFormat format, int mipCount);
  void GenerateMips();

  TextureFormat format_;
  int mipCount_ = 1;
  int topMipsDropped_ = 0;
  bool builtin_ = false;
  bool readable_ = true;
  uint32_t externalId_ = 0;
  uint64_t version_ = 1;
  std::vector<uint8_t> data_;
};

}  // namespace Scenara::Runtime
