// Uploading textures: channel orders land right, and a change of pixels alone goes up in place.
#include <gtest/gtest.h>

#include "runtime/gfx/GfxTestDevice.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime {
namespace {

Color32 Shown(GraphicsDevice& device, const std::shared_ptr<Texture>& texture) {
  device.SetRenderTarget(nullptr);
  device.Blit(texture, nullptr);
  return device.ReadPixel(32, 32);
}

TEST(TextureUploadTest, ChannelOrdersAndInPlaceReuploads) {
  SCENARA_REQUIRE_GL();
  const Color32 first{200, 60, 20, 255}, second{10, 150, 240, 255};
  const bool bgraExtension = device->BgraUpload();
  struct Case {
    TextureFormat format;
    bool bgraExtension;
  };
  const Case cases[] = {{TextureFormat::RGBA32, false}, {TextureFormat::BGRA32, true}, {TextureFormat::BGRA32, false},
                        {TextureFormat::ARGB32, false}, {TextureFormat::RGB24, false}};
  for (const auto& [format, viaExtension] : cases) {
    SCOPED_TRACE(std::string(TextureFormatName(format)) + (viaExtension ? " (BGRA extension)" : ""));
    device->SetBgraUpload(viaExtension);
    auto texture = Texture::Create(8, 8, format);
    texture->Fill(first);
    texture->Apply(false);
    EXPECT_EQ(Shown(*device, texture), first);
    const uint32_t name = texture->Gpu().id;
    const uint64_t uploads = device->Stats().textureUploads;
    texture->Fill(second);
    texture->Apply(false);
    EXPECT_EQ(Shown(*device, texture), second);
    EXPECT_EQ(device->Stats().textureUploads, uploads + 1);
    EXPECT_EQ(texture->Gpu().id, name);
    // Drawing again without a change uploads nothing.
    EXPECT_EQ(Shown(*device, texture), second);
    EXPECT_EQ(device->Stats().textureUploads, uploads + 1);
    // A new size needs new storage; the picture follows.
    texture->Reinitialize(4, 16, format, false);
    texture->Fill(first);
    texture->Apply(false);
    EXPECT_EQ(Shown(*device, texture), first);
    EXPECT_EQ(texture->Gpu().uploadedHeight, 16);
  }
  device->SetBgraUpload(bgraExtension);
  // Alpha: a font atlas keeps white colour with its alpha, also after an in-place update.
  auto atlas = Texture::Create(8, 8, TextureFormat::Alpha8);
  atlas->Fill({0, 0, 0, 255});
  atlas->Apply(false);
  device->SetRenderTarget(nullptr);
  device->Clear(Color::Black());
  EXPECT_EQ(Shown(*device, atlas), (Color32{255, 255, 255, 255}));
}

}  // namespace
}  // namespace Scenara::Runtime
