#pragma once
// Gives the Image on its object a material of the rounded-corners shader ("UI/RoundedCorners/Texture",
// assets/shaders/UI/RoundedCorners) whose "_Width", "_Height" and "_Radius" follow the image's
// rect: made at wake-up, and applied again in the frame after the radius, the shader or the
// rect's whole-unit size changed. Without the shader (or without an Image) the image keeps its
// normal material. A copy (a template's instance) makes its own material.
// Owned by its object; main thread.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/gfx/Material.h"
#include "runtime/gfx/PropertyId.h"
#include "runtime/gfx/Shader.h"
#include "runtime/ui/RectChangeFlag.h"

namespace Scenara::Player::UI {

class RoundedCorners : public Runtime::ClonableComponent<RoundedCorners> {
 public:
  static constexpr const char* kShaderName = "UI/RoundedCorners/Texture";

  RoundedCorners() = default;
  RoundedCorners(const RoundedCorners& other);

  // Set in the scene (or by the builder); changes take effect in the next frame.
  float _radius = 0.0f;
  std::shared_ptr<Runtime::Shader> _shader;

  // The material made for the image (none before wake-up or without the shader).
  const std::shared_ptr<Runtime::Material>& GetMaterial() const { return material_; }
  // Applies the material now (the frame step does it when something changed).
  void ApplyMaterial();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<Runtime::Material> material_;
  bool haveRect_ = false;
  Runtime::PropertyId widthId_{"_Width"}, heightId_{"_Height"}, radiusId_{"_Radius"};
  float lastRadius_ = 0.0f;
  std::shared_ptr<Runtime::Shader> lastShader_;
  int lastWidth_ = 0, lastHeight_ = 0;
  Runtime::UI::RectChangeFlag changed_;
};

}  // namespace Scenara::Player::UI
