#pragma once
// An image whose picture is read by path from the app's own assets (BuiltInResourceProvider: the
// assets folder the program runs with) while the widget is enabled, and released when it is
// disabled; a path that cannot be read shows the plain black texture. The dynamic images of a
// world share one provider (a World service). Owned by its object; main thread.
#include <memory>
#include <string>

#include "content/DirectoryResourceProvider.h"
#include "runtime/core/Component.h"

namespace Scenara::Runtime {
class Texture;
}

namespace Scenara::Player::UI {

// A resource provider over the assets folder (AssetLocator::Root()); it answers within the call.
class BuiltInResourceProvider : public DirectoryResourceProvider {
 public:
  BuiltInResourceProvider();
};

class DynamicImage : public Runtime::ClonableComponent<DynamicImage> {
 public:
  DynamicImage() = default;
  DynamicImage(const DynamicImage& other) : ClonableComponent(other), _path(other._path), _keepAspect(other._keepAspect) {}

  std::string _path;
  bool _keepAspect = false;

  const std::shared_ptr<Runtime::Texture>& LoadedTexture() const { return texture_; }
  static std::shared_ptr<BuiltInResourceProvider> SharedProvider();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetImage(const std::shared_ptr<Runtime::Texture>& texture);
  std::shared_ptr<Runtime::Texture> texture_;
};

}  // namespace Scenara::Player::UI
