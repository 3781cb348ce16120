#include "content/assets/TextureResource.h"

#include <algorithm>
#include <exception>

#include "content/decoders/BmpReader.h"
#include "content/decoders/TextureImageDecoder.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/ScopedOverride.h"

namespace Scenara::Player {

ImageLimits TextureResource::Limits() {
  ImageLimits limits;
  limits.maxDimension = Runtime::Texture::kMaxDimension;
  return limits;
}

std::shared_ptr<Runtime::Texture> TextureResource::CreateTexture(const DecodedImage& image, bool keepReadable) {
  const Runtime::TextureFormat format = image.format;
  // A partial chain of compressed levels cannot be completed here: the top level alone is used.
  bool mipChain = image.mipLevels > 1;
  if (mipChain && IsCompressedFormat(image.format) &&
      image.mipLevels < Runtime::FullMipCount(image.width, image.height)) {
    mipChain = false;
  }
  std::optional<Runtime::ScopedOverride<int>> limitOverride;
  const int limit = Runtime::Texture::GlobalTextureLimit();
  // A compressed texture whose top level after the global level drop would not be whole 4 x 4
  // blocks in either direction is made at full size.
  if (image.fullSizeWhenBlocksWouldSplit && IsCompressedFormat(image.format) && limit >= 1 &&
      ((image.width >> limit) % 4 != 0) && ((image.height >> limit) % 4 != 0)) {
    limitOverride.emplace(Runtime::Texture::globalTextureLimit, 0);
  }
  std::shared_ptr<Runtime::Texture> texture = Runtime::Texture::Create(image.width, image.height, format, mipChain);
  limitOverride.reset();
  texture->LoadRawTextureData(image.bytes);
  texture->Apply(false, !keepReadable);
  return texture;
}

std::shared_ptr<Runtime::Texture> TextureResource::Decode(std::span<const uint8_t> bytes, const std::string& name) {
  std::optional<DecodedImage> image = TextureImageDecoder::Decode(bytes, name, Limits());
  if (!image) return nullptr;
  std::shared_ptr<Runtime::Texture> texture;
  try {
    // Resource textures keep their CPU copy: resampling reads the pixels, and the scene's pixel
    // hit tests read the alpha under a tap from it (block formats included).
    texture = CreateTexture(*image, true);
    image.reset();
    if (TextureSizeLimiter limiter = sizeLimiter) {
      int width = texture->Width(), height = texture->Height();
      limiter(name, width, height);
      width = std::max(width, 1);
      height = std::max(height, 1);
      if (width < texture->Width() || height < texture->Height()) texture = Downscale(texture, width, height);
    }
  } catch (const std::exception& e) {
    Runtime::Log::Warning("TextureResource: " + name + ": " + e.what());
    return nullptr;
  }
  texture->SetName(name);
  return texture;
}

void TextureResource::Load(const std::string& name, TextureLoadedCallback onLoaded,
                           std::shared_ptr<ResourceProvider> provider) {
  auto deliver = [name, onLoaded = std::move(onLoaded)](std::optional<Bytes> bytes) {
    std::shared_ptr<Runtime::Texture> texture;
    // A missing picture is said here; a refused one by the decoder.
    if (bytes) texture = Decode(*bytes, name);
    else Runtime::Log::Warning("TextureResource: " + Runtime::Log::Printable(name) + ": cannot be read (missing from the content)");
    if (onLoaded) onLoaded(std::move(texture));
  };
  if (provider) {
    ResourceProvider::LoadData(provider, name, DataLoadedCallback(std::move(deliver)));
  } else {
    ResourceProvider::LoadData(name, DataLoadedCallback(std::move(deliver)));
  }
}

void TextureResource::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
  if (paths.empty()) {
    if (onComplete) onComplete();
    return;
  }
  loadToken_ = std::make_shared<int>(0);
  std::weak_ptr<int> token = loadToken_;
  Load(paths.front(), [this, token, onComplete = std::move(onComplete)](std::shared_ptr<Runtime::Texture> texture) {
    if (token.expired()) {
      // Unloaded meanwhile: the late texture is not kept.
      DestroyTexture(texture);
      return;
    }
    Value = std::move(texture);
    if (onComplete) onComplete();
  });
}

void TextureResource::Unload() {
  loadToken_.reset();
  DestroyTexture(Value);
  // Not kept: a destroyed texture is no value.
  Value.reset();
}

void TextureResource::DestroyTexture(const std::shared_ptr<Runtime::Texture>& texture) {
  if (!texture) return;
  if (texture->IsBuiltin() || texture == Runtime::Texture::White() || texture == Runtime::Texture::Black()) {
    Runtime::Log::Error("Tried to destroy built-in texture");
    return;
  }
  texture->Destroy();
}

std::shared_ptr<Runtime::Texture> TextureResource::LoadImageWithEngine(std::span<const uint8_t> bytes) {
  try {
    std::optional<DecodedImage> image = TextureImageDecoder::LoadImageWithEngine(bytes, Limits());
    return image ? CreateTexture(*image) : nullptr;
  } catch (const std::exception& e) {
    Runtime::Log::Warning(std::string("TextureResource: ") + e.what());
    return nullptr;
  }
}

std::shared_ptr<Runtime::Texture> TextureResource::LoadBmp(std::span<const uint8_t> bytes) {
  try {
    return CreateTexture(BmpReader::Read(bytes, Limits()));
  } catch (const std::exception& e) {
    Runtime::Log::Warning(std::string("TextureResource: ") + e.what());
    return nullptr;
  }
}

bool TextureResource::GetResolution(std::span<const uint8_t> bytes, int& width, int& height) {
  return TextureImageDecoder::GetResolution(bytes, width, height);
}

bool TextureResource::CanSampleOnCpu(Runtime::TextureFormat format) {
  // What Texture::GetPixel decodes: every pixel format and the DXT block formats.
  return !Runtime::IsCompressedFormat(format) || format == Runtime::TextureFormat::DXT1 ||
         format == Runtime::TextureFormat::DXT5;
}

std::shared_ptr<Runtime::Texture> TextureResource::Downscale(const std::shared_ptr<Runtime::Texture>& texture, int width,
                                                            int height) {
  if (!texture) return nullptr;
  if (!CanSampleOnCpu(texture->Format())) {
    // The mobile block formats are kept as opaque bytes: resampling would read them as blank.
    Runtime::Log::Warning("TextureResource: " + texture->Name() + ": a " + Runtime::TextureFormatName(texture->Format()) +
                          " texture cannot be resampled here; kept at " + std::to_string(texture->Width()) + " x " +
                          std::to_string(texture->Height()));
    return texture;
  }
  auto result = Runtime::Texture::Create(width, height, Runtime::TextureFormat::RGBA32, false);
  std::vector<Runtime::Color32> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Runtime::Color c = texture->GetPixelBilinear((x + 0.5f) / float(width), (y + 0.5f) / float(height));
      pixels[size_t(y) * size_t(width) + size_t(x)] = c.ToColor32();
    }
  }
  result->SetPixels32(pixels);
  result->Apply(false, false);
  result->SetName(texture->Name());
  DestroyTexture(texture);
  return result;
}

}  // namespace Scenara::Player
