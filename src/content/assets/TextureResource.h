#pragma once
// TextureResource: the bytes of a resource turned into an engine texture. The format is chosen by
// the first bytes (JPEG and PNG, WebP, HEIC (refused), KTX, DDS, BMP, TGA, anything else tried as
// PNG/JPEG); see content/decoders/TextureImageDecoder.h. A resource set loads it with the other
// resources of a story state; other code calls the static Load directly.
//
// Textures made by Load and Decode stay readable: their CPU copy (the decoded pixels, or the blocks
// of a compressed format) is kept after upload, so that pixel hit tests can read texel alpha.
//
// Ownership: Value holds the texture until Unload, which destroys it (built-in textures excepted)
// and clears Value. Thread: main thread. Failures give none (the decoders log why); nothing throws.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "content/TypedResource.h"
#include "content/decoders/DecodedImage.h"
#include "content/decoders/ImageLimits.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Player {

// A hook that may shrink decoded textures: gets the resource name and the size, and returns the
// wanted size through width and height. None is installed by default; each world has its own.
using TextureSizeLimiter = std::function<void(const std::string& name, int& width, int& height)>;

class TextureResource : public TypedResource<Runtime::Texture> {
 public:
  using TextureLoadedCallback = std::function<void(std::shared_ptr<Runtime::Texture> texture)>;

  static constexpr Runtime::WorldValue<TextureSizeLimiter, "TextureResource::sizeLimiter"> sizeLimiter{};

  TextureResource() = default;

  // Loads the bytes of name from provider (the current provider when none), decodes them and calls
  // onLoaded once with the texture or none.
  static void Load(const std::string& name, TextureLoadedCallback onLoaded,
                   std::shared_ptr<ResourceProvider> provider = nullptr);
  // The decoding step of Load on bytes already at hand (the texture is named name).
  static std::shared_ptr<Runtime::Texture> Decode(std::span<const uint8_t> bytes, const std::string& name);

  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
  void Unload() override;

  // Destroys a texture unless it is none or one of the built-in ones ("Tried to destroy built-in
  // texture" is logged for those).
  static void DestroyTexture(const std::shared_ptr<Runtime::Texture>& texture);
  // PNG or JPEG bytes through libpng/libjpeg (an 8 x 8 result counts only when the header says
  // 8 x 8 too), and BMP bytes through the bitmap reader; none when the data cannot be read.
  static std::shared_ptr<Runtime::Texture> LoadImageWithEngine(std::span<const uint8_t> bytes);
  static std::shared_ptr<Runtime::Texture> LoadBmp(std::span<const uint8_t> bytes);
  // The pixel size from a JPEG or PNG header.
  static bool GetResolution(std::span<const uint8_t> bytes, int& width, int& height);
  // A new texture of width x height resampled from the source (which is destroyed). A source in a
  // format the CPU cannot sample (PVRTC, ETC) is returned unscaled, with a warning.
  static std::shared_ptr<Runtime::Texture> Downscale(const std::shared_ptr<Runtime::Texture>& texture, int width,
                                                    int height);
  // Whether the pixels of a texture in this format can be read for resampling.
  static bool CanSampleOnCpu(Runtime::TextureFormat format);
  // An engine texture from decoded data, its CPU copy released after upload. Throws Runtime::Error
  // when the engine refuses the size or data.
  static std::shared_ptr<Runtime::Texture> CreateTexture(const DecodedImage& image, bool keepReadable = false);
  // Decoder bounds from the runtime's texture limits.
  static ImageLimits Limits();

 private:
  // Guards callbacks that arrive after this resource was unloaded or destroyed.
  std::shared_ptr<int> loadToken_;
};

}  // namespace Scenara::Player
