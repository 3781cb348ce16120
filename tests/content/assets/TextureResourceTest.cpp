// Texture resources: decoding through the provider, naming, unloading, built-in textures, the
// global level drop around compressed textures, the size limiter and resource sets.
#include <gtest/gtest.h>

#include <memory>

#include "content/ResourceSet.h"
#include "content/assets/TextureResource.h"
#include "content/decoders/FixtureBytes.h"
#include "runtime/core/Log.h"
#include "runtime/core/World.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player {
namespace {

using Runtime::Texture;
using Runtime::TextureFormat;
using Scenara::Testing::MemoryProvider;
using Testing::ReadFixture;

// The current provider, the size limiter and the texture limit belong to the test's world and go
// with it.
class TextureResourceTest : public ::testing::Test {
 protected:
  Runtime::World world_;
  void SetUp() override {
    provider = std::make_shared<MemoryProvider>();
    // Assigned after world_ is built, because the current provider is kept in the world.
    ResourceProvider::provider = provider;
  }

  // Load is static and hands the texture to a callback instead of a resource's Value. The called
  // flag tells a failed load, which answers with none, from one that never answered; a deferred
  // provider would trip it.
  std::shared_ptr<Texture> LoadNow(const std::string& name) {
    std::shared_ptr<Texture> result;
    bool called = false;
    TextureResource::Load(name, [&](std::shared_ptr<Texture> t) {
      called = true;
      result = std::move(t);
    });
    EXPECT_TRUE(called);
    return result;
  }
  std::shared_ptr<MemoryProvider> provider;
};

TEST_F(TextureResourceTest, EveryFormatBecomesAnEngineTextureNamedAfterItsResource) {
  struct Case {
    const char* file;
    TextureFormat format;
    int width, height;
  };
  // The format follows the decoder, not only the file's channels: the 24-bit BMP and the JPEG
  // become RGBA32, while the 24-bit TGA stays RGB24 and the 32-bit TGA keeps its BGRA order.
  const Case cases[] = {
      {"png_rgba.png", TextureFormat::RGBA32, 4, 3},    {"jpeg_16x8.jpg", TextureFormat::RGBA32, 16, 8},
      {"bmp_24.bmp", TextureFormat::RGBA32, 4, 3},      {"webp_lossless.webp", TextureFormat::RGBA32, 4, 3},
      {"tga_rle_32.tga", TextureFormat::BGRA32, 6, 2},  {"tga_raw_24.tga", TextureFormat::RGB24, 3, 2},
      {"dds_dxt1_mips.dds", TextureFormat::DXT1, 8, 8}, {"dds_dxt5.dds", TextureFormat::DXT5, 4, 4},
      {"ktx_rgb.ktx", TextureFormat::RGB24, 5, 3},      {"ktx_rgba_mips.ktx", TextureFormat::RGBA32, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = std::string("img/") + c.file;
    provider->files[name] = ReadFixture(std::string("images/") + c.file);
    const std::shared_ptr<Texture> texture = LoadNow(name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Format(), c.format);
    EXPECT_EQ(texture->Width(), c.width);
    EXPECT_EQ(texture->Height(), c.height);
    EXPECT_EQ(texture->Name(), name);
    // The CPU copy stays for pixel hit tests, compressed formats too.
    EXPECT_TRUE(texture->IsReadable());
    EXPECT_EQ(texture->RawTextureData().size(), texture->DataSize());
  }
  // DXT1 with its full chain keeps the chain; the 2-level RGBA KTX gets the rest generated.
  EXPECT_EQ(LoadNow("img/dds_dxt1_mips.dds")->MipCount(), 4);
  EXPECT_TRUE(LoadNow("img/ktx_rgba_mips.ktx")->HasMipChain());
}

TEST_F(TextureResourceTest, FailuresGiveNone) {
  Runtime::CapturingLogSink log;
  provider->files["short"] = Bytes(15, 0xFF);
  provider->files["heic"] = ReadFixture("images/heic_stub.heic");
  auto truncated = ReadFixture("images/tga_raw_24.tga");
  // One byte less leaves the header intact, so the failure has to come from the length of the
  // pixel data.
  truncated.pop_back();
  provider->files["truncated.tga"] = truncated;
  EXPECT_FALSE(LoadNow("missing"));
  EXPECT_FALSE(LoadNow("short"));
  EXPECT_FALSE(LoadNow("heic"));
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "HEIC is not supported on this platform"));
  EXPECT_FALSE(LoadNow("truncated.tga"));
  EXPECT_TRUE(log.Contains("TextureResource: truncated.tga"));
}

TEST_F(TextureResourceTest, CompressedTextureIgnoresTheLevelDropWhenBlocksWouldSplit) {
  // A limit of 1 asks for the top level of each texture to be dropped.
  Texture::SetGlobalTextureLimit(1);
  // 12 x 12 DXT1 with its full chain (12, 6, 3, 1): one level down is 6 x 6, not whole blocks.
  DecodedImage split;
  split.format = ImageFormat::DXT1;
  split.width = split.height = 12;
  split.mipLevels = 4;
  // DXT1 takes 8 bytes for each started block of 4 x 4 pixels: 9, 4, 1 and 1 blocks, so 72 + 32 +
  // 8 + 8 = 120 bytes.
  split.bytes.assign(TextureLevelSize(ImageFormat::DXT1, 12, 12) + TextureLevelSize(ImageFormat::DXT1, 6, 6) +
                         TextureLevelSize(ImageFormat::DXT1, 3, 3) + TextureLevelSize(ImageFormat::DXT1, 1, 1),
                     0);
  split.fullSizeWhenBlocksWouldSplit = true;
  EXPECT_EQ(TextureResource::CreateTexture(split)->TopMipsDropped(), 0);
  // The limit is global to the world, so creating one exempt texture must leave it as it was for
  // the others.
  EXPECT_EQ(Texture::GlobalTextureLimit(), 1);
  // 16 x 16: one level down is 8 x 8, the drop applies.
  DecodedImage whole = split;
  whole.width = whole.height = 16;
  whole.mipLevels = 5;
  // The five levels need 128 + 32 + 8 + 8 + 8 = 184 bytes, which 256 covers.
  whole.bytes.assign(256, 0);
  EXPECT_EQ(TextureResource::CreateTexture(whole)->TopMipsDropped(), 1);
  EXPECT_EQ(Texture::GlobalTextureLimit(), 1);
}

TEST_F(TextureResourceTest, SizeLimiterShrinksThroughDownscale) {
  provider->files["big.png"] = ReadFixture("images/png_8x8.png");
  std::string seen;
  // The limiter changes the size through its references. For the 8 x 8 picture it asks for 4 x 0,
  // and the texture comes out as 4 x 1.
  TextureResource::sizeLimiter = [&](const std::string& name, int& w, int& h) {
    seen = name;
    w /= 2;
    h = 0;  // below 1 becomes 1
  };
  const auto texture = LoadNow("big.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(seen, "big.png");
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 1);
  EXPECT_EQ(texture->Name(), "big.png");
  EXPECT_TRUE(texture->IsReadable());

  // Block formats: DXT is resampled like pixels; the formats kept as opaque bytes pass through at
  // their size, never blanked.
  struct Case {
    TextureFormat format;
    bool resampled;
  };
  for (const Case& c : {Case{TextureFormat::DXT1, true}, Case{TextureFormat::ETC_RGB4, false},
                        Case{TextureFormat::ETC2_RGBA8, false}, Case{TextureFormat::PVRTC_RGB4, false}}) {
    // A new sink for each case, so a warning from one format cannot satisfy the check of the next.
    Runtime::CapturingLogSink log;
    DecodedImage image;
    image.width = image.height = 8;
    image.format = c.format;
    image.bytes.assign(static_cast<size_t>(Runtime::TextureLevelSize(c.format, 8, 8)), 0x5A);
    auto source = TextureResource::CreateTexture(image, true);
    source->SetName("block");
    auto scaled = TextureResource::Downscale(source, 4, 4);
    ASSERT_TRUE(scaled) << TextureFormatName(c.format);
    EXPECT_EQ(scaled->Width(), c.resampled ? 4 : 8) << TextureFormatName(c.format);
    // Resampling works on pixels, so the DXT1 source comes back as uncompressed RGBA32.
    EXPECT_EQ(scaled->Format(), c.resampled ? TextureFormat::RGBA32 : c.format) << TextureFormatName(c.format);
    // A format that cannot be resampled returns the very same texture object, so a caller must not
    // assume that the result is separate from its source.
    EXPECT_EQ(scaled.get() == source.get(), !c.resampled) << TextureFormatName(c.format);
    EXPECT_EQ(log.Contains(Runtime::LogLevel::Warning, "cannot be resampled"), !c.resampled) << TextureFormatName(c.format);
  }
}

TEST_F(TextureResourceTest, UnloadDestroysButNeverBuiltInTextures) {
  Runtime::CapturingLogSink log;
  provider->files["a.png"] = ReadFixture("images/png_rgba.png");
  TextureResource resource;
  bool done = false;
  resource.Load({"a.png"}, [&] { done = true; });
  ASSERT_TRUE(done);
  // A second owner keeps the object alive past Unload. Destroying a texture marks it, whoever
  // still holds a pointer to it.
  std::shared_ptr<Texture> loaded = resource.Value;
  ASSERT_TRUE(loaded);
  resource.Unload();
  EXPECT_TRUE(loaded->IsDestroyed());
  EXPECT_FALSE(resource.Value);

  TextureResource builtIn;
  // Value is set by hand, without a Load, to put a shared built-in texture where Unload would
  // destroy it.
  builtIn.Value = Texture::White();
  builtIn.Unload();
  EXPECT_TRUE(log.Contains(Runtime::LogLevel::Error, "Tried to destroy built-in texture"));
  EXPECT_FALSE(Texture::White()->IsDestroyed());
  TextureResource::DestroyTexture(nullptr);  // nothing happens
  TextureResource never;
  never.Unload();
}

TEST_F(TextureResourceTest, LateAnswerAfterUnloadIsDropped) {
  provider->files["a.png"] = ReadFixture("images/png_rgba.png");
  provider->deferred = true;
  auto resource = std::make_unique<TextureResource>();
  bool done = false;
  resource->Load({"a.png"}, [&] { done = true; });
  // Unload comes while the answer is still waiting in the provider, so the callback has to notice
  // that its load is no longer wanted.
  resource->Unload();
  provider->RunDeferred();
  EXPECT_FALSE(done);
  EXPECT_FALSE(resource->Value);
  // And after destruction.
  resource->Load({"a.png"}, [&] { done = true; });
  // RunDeferred emptied pending before, so the next run holds just the answer meant for this
  // destroyed resource. The done flag was never set, so it needs no reset.
  resource.reset();
  provider->RunDeferred();
  EXPECT_FALSE(done);
}

TEST_F(TextureResourceTest, LoadsThroughAResourceSet) {
  provider->files["bg.png"] = ReadFixture("images/png_rgba.png");
  provider->files["fg.tga"] = ReadFixture("images/tga_rle_32.tga");
  ResourceSet set;
  set.Add<TextureResource>("bg.png");
  set.Add<TextureResource>("fg.tga");
  // One failing member must not hold up the set: it still completes, and Get gives none for this
  // name.
  set.Add<TextureResource>("missing.png");
  bool complete = false;
  set.Load([&] { complete = true; });
  ASSERT_TRUE(complete);
  EXPECT_EQ(set.Get<TextureResource>("bg.png")->Width(), 4);
  EXPECT_EQ(set.Get<TextureResource>("fg.tga")->Format(), TextureFormat::BGRA32);
  EXPECT_FALSE(set.Get<TextureResource>("missing.png"));
  set.UnloadAll();
}

TEST_F(TextureResourceTest, DirectDecoderEntryPoints) {
  Runtime::CapturingLogSink log;
  const auto bmp = TextureResource::LoadBmp(ReadFixture("images/bmp_8_top_down.bmp"));
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->Width(), 5);
  // The entry point takes BMP only; bytes of another format are refused rather than passed on to
  // the decoder that would fit.
  EXPECT_FALSE(TextureResource::LoadBmp(ReadFixture("images/png_rgba.png")));
  EXPECT_TRUE(TextureResource::LoadImageWithEngine(ReadFixture("images/png_rgba.png")));
  EXPECT_FALSE(TextureResource::LoadImageWithEngine(ReadFixture("images/jpeg_8x8_frame_first.jpg")));
}

TEST_F(TextureResourceTest, GetResolutionReadsHeaders) {
  // Starting from zero makes sure that the 16 and 8 were written by the call.
  int w = 0, h = 0;
  EXPECT_TRUE(TextureResource::GetResolution(ReadFixture("images/jpeg_16x8.jpg"), w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
}

}  // namespace
}  // namespace Scenara::Player
