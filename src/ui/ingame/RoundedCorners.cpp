/*
 * Feeds an image's rect size and a corner radius to a shader material and keeps them current.
 * ApplyMaterial does the whole job: it creates the material when there is none, then writes the
 * three floats. Awake calls it once, and Update calls it again when the radius, the shader or the
 * whole-unit size differs from the values it recorded last.
 */
#include "ui/ingame/RoundedCorners.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/RectTransform.h"
#include "runtime/gfx/Texture.h"
#include "runtime/ui/Graphic.h"

namespace Scenara::Player::UI {

using namespace Scenara::Runtime;
namespace RUI = Scenara::Runtime::UI;

// The last-applied values are left at their defaults, so the copy's first Update compares against
// a null shader and a zero size.
RoundedCorners::RoundedCorners(const RoundedCorners& other)
    : ClonableComponent(other), _radius(other._radius), _shader(other._shader) {}

void RoundedCorners::Awake() {
  widthId_ = PropertyId("_Width");
  heightId_ = PropertyId("_Height");
  radiusId_ = PropertyId("_Radius");
  if (Object* o = GetObject()) changed_ = RUI::RectChangeFlag(*o);
  ApplyMaterial();
}

void RoundedCorners::ApplyMaterial() {
  Object* o = GetObject();
  if (!o) return;
  auto image = o->GetComponent<Runtime::UI::Image>();
  if (!material_ && image) {
    if (!_shader) {
      _shader = Shader::Find(kShaderName);
      if (!_shader) {
        Log::Warning(std::string("RoundedCorners: shader ") + kShaderName + " not found; '" + o->Name() +
                     "' keeps square corners");
        return;
      }
    }
    material_ = Material::Create(_shader);
    std::shared_ptr<BaseTexture> texture = image->GetSprite() ? image->GetSprite()->Texture() : nullptr;
    material_->SetMainTexture(texture ? texture : std::static_pointer_cast<BaseTexture>(Texture::White()));
    image->SetMaterial(material_);
  }
  if (!haveRect_) haveRect_ = o->GetRectTransform() != nullptr;
  if (!material_ || !haveRect_) return;
  const RectTransform* rt = o->GetRectTransform();
  if (!rt) return;
  material_->SetFloat(radiusId_, _radius);
  material_->SetFloat(widthId_, rt->Size().x);
  material_->SetFloat(heightId_, rt->Size().y);
}

void RoundedCorners::Update() {
  Object* o = GetObject();
  const RectTransform* rt = o ? o->GetRectTransform() : nullptr;
  // Truncation hides changes below one unit: 100.2 and 100.9 both count as 100, although
  // ApplyMaterial writes the exact float.
  const int width = rt ? static_cast<int>(rt->Size().x) : 0;
  const int height = rt ? static_cast<int>(rt->Size().y) : 0;
  // The rect's changed flag is never cleared here: it only gates the width test.
  const bool resized = (changed_.HasChanged() && width != lastWidth_) || height != lastHeight_;
  if (_shader == lastShader_ && _radius == lastRadius_ && !resized) return;
  // A changed shader makes a new material (also in the first frame, as none was applied yet).
  if (_shader != lastShader_) material_.reset();
  ApplyMaterial();
  lastRadius_ = _radius;
  // Read after ApplyMaterial, which may have filled _shader by name; recording the earlier null
  // would count as a shader change in the next frame.
  lastShader_ = _shader;
  lastWidth_ = width;
  lastHeight_ = height;
}

}  // namespace Scenara::Player::UI
