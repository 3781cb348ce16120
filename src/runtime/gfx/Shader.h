#pragma once
// A drawing program found by name: "Sprites/Default" is the file assets/shaders/Sprites/Default.glsl
// (GLSL ES 3.00 with a few directives, see below). Parsed on first lookup; the GL device compiles
// one program per set of enabled keywords on first use and reports a compile error once, with the
// shader's name and the driver's message. `Shader::Find` returns none for an unknown (or unsafe)
// name. Main thread only; shaders live as shared_ptr for the whole run (cached by name).
//
// File layout (directives start a line; text before "#pragma vertex" is shared by both stages):
//   #pragma keywords SATURATION BLEND_MULTIPLY   keywords this shader reacts to (#define NAME 1 when on)
//   #pragma queue 3000                           default render queue
//   #pragma blend SrcAlpha OneMinusSrcAlpha      or "[_SrcBlend] [_DstBlend]" (from material ints), or "off"
//   #pragma blendop Add                          or "[_BlendOp]"
//   #pragma zwrite on|off   #pragma ztest always|lequal|less   #pragma cull off|back|front
//   #pragma property float _Saturation 1         defaults: int, float, vector (4), color (4), texture white|black|clear
//   #pragma vertex / #pragma fragment            start the two stages
//   #pragma include "Common/Saturation.glsl"     in any section: that file's text, found like shader
//                                                files (no "..", nested at most kMaxIncludeDepth). An
//                                                included file holds GLSL (with #define / #ifdef
//                                                lines) and further includes; included before the
//                                                stages it may also hold the directives above
//                                                (shared settings, e.g. Common/SpriteSettings.glsl),
//                                                never "#pragma vertex" or "#pragma fragment"
// Built-ins available to the code: attributes scn_Vertex (vec3), scn_TexCoord0 (vec2), scn_Color
// (vec4); uniforms scn_ObjectToWorld, scn_MatrixVP, scn_MatrixMVP (mat4), scn_Time (t/20, t, 2t, 3t),
// scn_ScreenParams (target width, height, 1 + 1/width, 1 + 1/height); "<tex>_ST" gives a texture's
// scale (xy) and offset (zw), "<tex>_TexelSize" (1/w, 1/h, w, h); the fragment output scn_FragColor.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Vector4.h"
#include "runtime/gfx/PropertyId.h"

namespace Scenara::Runtime {

// Numbering of blend factors and operations as materials store them in "_SrcBlend"/"_DstBlend"/"_BlendOp".
enum class BlendFactor : uint8_t {
  Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5, OneMinusSrcColor = 6,
  DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9, OneMinusSrcAlpha = 10,
};
enum class BlendOp : uint8_t { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };
enum class ShaderPropertyType : uint8_t { Int, Float, Vector, Color, Texture };
enum class DepthTest : uint8_t { Always, Less, LessEqual };
enum class CullMode : uint8_t { Off, Back, Front };

struct ShaderProperty {
  std::string name;
  PropertyId id;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 value;            // numbers (int/float in x)
  std::string textureName;  // "white", "black" or "clear" for textures
};

// A blend setting: a constant, or a material property read at draw time (name not empty).
template <typename T>
struct ShaderStateValue {
  T constant{};
  std::string property;
  PropertyId propertyId;
};

struct ShaderRenderState {
  bool blend = true;
  ShaderStateValue<BlendFactor> src{BlendFactor::SrcAlpha, {}, {}};
  ShaderStateValue<BlendFactor> dst{BlendFactor::OneMinusSrcAlpha, {}, {}};
  ShaderStateValue<BlendOp> op{BlendOp::Add, {}, {}};
  bool zWrite = false;
  DepthTest zTest = DepthTest::Always;
  CullMode cull = CullMode::Off;
};

struct ShaderProgram;

class Shader {
 public:
  static constexpr int kMaxKeywords = 64;
  static constexpr int kMaxIncludeDepth = 8;

  // The shader of that name from the search paths, or none (unknown name, names with "..",
  // absolute or backslashed paths, or a file that does not parse: that is logged as an error).
  // The search paths, the shaders found so far and the global values belong to the current world.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Parses shader text; none with the reason in *error.
  static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& text, std::string* error);
  // Extra folders searched before AssetLocator::ShadersDir() (tests add fixture folders). Clears the cache.
  static void AddSearchPath(const std::filesystem::path& dir);
  static void ClearSearchPaths();

  // Global values used when neither the property block nor the material sets a uniform.
  static void SetGlobalFloat(const std::string& name, float value);
  static void SetGlobalVector(const std::string& name, const Vector4& value);

  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::vector<ShaderProperty>& Properties() const { return properties_; }
  const ShaderProperty* FindProperty(const std::string& name) const { return FindProperty(PropertyId(name)); }
  const ShaderProperty* FindProperty(PropertyId id) const;
  // True when the shader's code reads scn_ObjectToWorld itself (beyond scn_MatrixMVP): its draws
  // cannot be merged into batches whose vertices are already in world space.
  bool UsesObjectMatrix() const { return usesObjectMatrix_; }
  int RenderQueue() const { return renderQueue_; }
  const ShaderRenderState& RenderState() const { return state_; }
  const std::string& VertexSource() const { return vertex_; }
  const std::string& FragmentSource() const { return fragment_; }
  int VertexFirstLine() const { return vertexLine_; }
  int FragmentFirstLine() const { return fragmentLine_; }
  // Included files in the order first included. Compile messages count the lines of the shader's
  // own file as source string 0 and those of Includes()[i] as source string i + 1.
  const std::vector<std::string>& Includes() const { return includes_; }

  // Bit i set when declared keyword i is among `enabled`; undeclared keywords are ignored.
  uint64_t KeywordMask(const std::vector<std::string>& enabled) const;
  // Full GLSL of one stage for a keyword mask (what the device compiles).
  std::string BuildSource(bool vertexStage, uint64_t keywordMask) const;

  // Compiled variants, owned here, made by the GL device.
  std::unordered_map<uint64_t, std::unique_ptr<ShaderProgram>>& Variants() const { return variants_; }

  static const std::map<std::string, Vector4>& Globals();
  static const Vector4* FindGlobal(PropertyId id);

 private:
  Shader() = default;

  std::string name_;
  std::vector<std::string> keywords_;
  std::vector<ShaderProperty> properties_;
  std::vector<std::string> includes_;
  int renderQueue_ = 3000;
  ShaderRenderState state_;
  std::string common_, vertex_, fragment_;
  int commonLine_ = 1, vertexLine_ = 1, fragmentLine_ = 1;
  bool usesObjectMatrix_ = true;
  mutable std::unordered_map<uint64_t, std::unique_ptr<ShaderProgram>> variants_;
};

// The runtime's shader lookup: none when no shader of that name exists.
inline std::shared_ptr<Shader> FindShader(const std::string& name) { return Shader::Find(name); }

}  // namespace Scenara::Runtime
