/*
 * Loads a picture from the app's assets while its widget is enabled and destroys it on disable.
 * OnEnable reads it through the world's shared provider and hands it to SetImage, which finds or
 * adds the Image component and gives it a sprite over the whole texture.
 */
#include "ui/ingame/DynamicImage.h"

#include "content/assets/TextureResource.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/World.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/Sprite.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;

BuiltInResourceProvider::BuiltInResourceProvider() : DirectoryResourceProvider(AssetLocator::Root().string()) {}

std::shared_ptr<BuiltInResourceProvider> DynamicImage::SharedProvider() {
  // One per world, over that world's assets folder.
  World* w = World::Current();
  // Without a world nothing is shared: each call makes its own provider.
  if (!w) return std::make_shared<BuiltInResourceProvider>();
  return w->Services().GetOrCreate<BuiltInResourceProvider>([] { return std::make_shared<BuiltInResourceProvider>(); });
}

void DynamicImage::OnEnable() {
  if (texture_) return;
  std::shared_ptr<Texture> loaded;
  // The callback writes to a local by reference, which relies on the provider answering before
  // Load returns.
  TextureResource::Load(_path, [&loaded](std::shared_ptr<Texture> t) { loaded = std::move(t); }, SharedProvider());
  // After a failed load this stays null, so the next enable tries again and OnDisable has nothing
  // to destroy.
  texture_ = loaded;
  if (!texture_) Log::Warning("DynamicImage: cannot load '" + _path + "'; showing black");
  SetImage(texture_);
}

void DynamicImage::OnDisable() {
  if (!texture_) return;
  // The image is switched to black first, so that it no longer shows the texture when that is
  // destroyed.
  SetImage(nullptr);
  TextureResource::DestroyTexture(texture_);
  texture_.reset();
}

void DynamicImage::SetImage(const std::shared_ptr<Texture>& texture) {
  Object* o = GetObject();
  if (!o) return;
  const std::shared_ptr<Texture>& shown = texture ? texture : Texture::Black();
  auto image = o->GetComponent<Runtime::UI::Image>();
  if (!image) image = o->AddComponent<Runtime::UI::Image>();
  if (!image) return;
  image->SetSprite(Sprite::Create(shown, Rect{0, 0, static_cast<float>(shown->Width()), static_cast<float>(shown->Height())},
                                  {0.5f, 0.5f}, 1.0f));
  image->SetPreserveAspect(_keepAspect);
}

}  // namespace Scenara::Player::UI
