/*
 * Turns shader text into Shader objects and keeps them by name for the current world. Find looks
 * in the cache, then reads the file from the search folders and hands it to FromSource, which
 * sorts the lines into a common, a vertex and a fragment text, expands includes in place and
 * applies directives to the shader's settings. BuildSource later joins those texts with a fixed
 * prelude and the enabled keywords into the GLSL of one stage. Line numbers are carried through
 * every step as #line directives, so a driver's message points at the file a line came from.
 */
#include "runtime/gfx/Shader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"
#include "runtime/core/WorldService.h"
#include "runtime/gfx/AssetLocator.h"
#include "runtime/gfx/detail/ShaderProgram.h"

namespace Scenara::Runtime {
namespace {

// The current world's shaders (a world service): its extra search folders, the shaders found so
// far by name (none cached too) and the global uniform values.
struct Library {
  std::vector<std::filesystem::path> searchPaths;
  std::map<std::string, std::shared_ptr<Shader>> cache;
  // Both maps hold the same values: this one by name for Globals(), the next by property id for
  // FindGlobal. A write has to update both.
  std::map<std::string, Vector4> globals;
  std::unordered_map<uint32_t, Vector4> globalsById;
};

// Without a world nothing is kept: every Find reads its file again.
Library* Lib() { return CurrentWorldService<Library>(); }

// For setters whose effect is lost without a world: warns with the name of the call and returns
// null, which the caller must check.
Library* LibFor(const char* what) {
  Library* lib = Lib();
  if (!lib) Log::Warning(std::string("Shader::") + what + " was called while no World exists; it is not kept");
  return lib;
}

// A shader's or an include's name: the name of a file (no empty segment, no trailing '/') that
// the one path guard keeps inside the shader folders.
bool IsSafeName(const std::string& name) {
  // An empty name, "Sprites/" and "Sprites//Default" are refused here; the path guard judges the
  // rest.
  if (name.empty() || name.size() > 256 || name.back() == '/' || name.find("//") != std::string::npos) return false;
  return ResourceNameGuard::IsSafeRelativePath(name);
}

// Splits at any run of whitespace, so indentation and extra blanks in a directive do not matter
// and a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Case is ignored because the table is in lower case and the word is lowered: "SrcAlpha" matches
// "srcalpha". An unknown word gives none, which the caller turns into a parse error.
std::optional<BlendFactor> ParseFactor(const std::string& w) {
  static const std::pair<const char*, BlendFactor> table[] = {
      {"zero", BlendFactor::Zero}, {"one", BlendFactor::One}, {"dstcolor", BlendFactor::DstColor},
      {"srccolor", BlendFactor::SrcColor}, {"oneminusdstcolor", BlendFactor::OneMinusDstColor},
      {"srcalpha", BlendFactor::SrcAlpha}, {"oneminussrccolor", BlendFactor::OneMinusSrcColor},
      {"dstalpha", BlendFactor::DstAlpha}, {"oneminusdstalpha", BlendFactor::OneMinusDstAlpha},
      {"srcalphasaturate", BlendFactor::SrcAlphaSaturate}, {"oneminussrcalpha", BlendFactor::OneMinusSrcAlpha}};
  for (const auto& [n, f] : table)
    if (Lower(w) == n) return f;
  return std::nullopt;
}

std::optional<BlendOp> ParseOp(const std::string& w) {
  static const std::pair<const char*, BlendOp> table[] = {{"add", BlendOp::Add},
                                                          {"sub", BlendOp::Subtract},
                                                          {"subtract", BlendOp::Subtract},
                                                          {"revsub", BlendOp::ReverseSubtract},
                                                          {"reversesubtract", BlendOp::ReverseSubtract},
                                                          {"min", BlendOp::Min},
                                                          {"max", BlendOp::Max}};
  for (const auto& [n, f] : table)
    if (Lower(w) == n) return f;
  return std::nullopt;
}

// "[_Prop]" names a material property.
bool PropertyRef(const std::string& w, std::string& out) {
  // More than two characters are required, so "[]" is no reference, while "[_SrcBlend]" gives
  // "_SrcBlend". `out` is untouched when the result is false.
  if (w.size() > 2 && w.front() == '[' && w.back() == ']') {
    out = w.substr(1, w.size() - 2);
    return true;
  }
  return false;
}

std::vector<std::filesystem::path> SearchDirs() {
  std::vector<std::filesystem::path> dirs;
  if (const Library* lib = Lib()) dirs = lib->searchPaths;
  // The built-in folder comes last, so a file in an added folder hides the built-in one of the
  // same name. Added folders are searched in the order they were added.
  dirs.push_back(AssetLocator::ShadersDir());
  return dirs;
}

// The text of the first file at `relative` below the search folders (and where it was), or none.
std::optional<std::string> ReadFromSearchDirs(const std::string& relative, std::filesystem::path* where) {
  for (const auto& dir : SearchDirs()) {
    auto path = dir / relative;
    // With an error code a missing or unreadable path does not throw; it counts as not found and
    // the next folder is tried.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (where) *where = path;
    return text.str();
  }
  return std::nullopt;
}

bool IsIncludeLine(const std::vector<std::string>& words) {
  return words.size() >= 2 && words[0] == "#pragma" && words[1] == "include";
}

// The quoted file name of an include line; none unless the line ends with it.
std::optional<std::string> IncludedName(const std::string& line) {
  // The name is what lies between the first and the last quote. A single quote makes both
  // positions equal and gives none, as does any text after the closing quote, even a comment.
  const size_t first = line.find('"'), last = line.rfind('"');
  if (first == std::string::npos || last == first) return std::nullopt;
  for (size_t i = last + 1; i < line.size(); ++i)
    if (!std::isspace(static_cast<unsigned char>(line[i]))) return std::nullopt;
  return line.substr(first + 1, last - first - 1);
}

// Takes a shader directive line (keywords, queue, blend, property, ...) of an included file: true
// when it was one and was applied, false with `why` empty when the line is not a directive, false
// with `why` set when it is a bad one.
using DirectiveHook = std::function<bool(const std::vector<std::string>& words, std::string& why)>;

// Appends the included file to `out` framed by #line directives, so that the driver counts its
// lines as source string (its place in `names` + 1) and then goes on at `resumeLine` of
// `resumeSource`. Included files hold GLSL (with its own #define and #ifdef lines), further
// includes and, when `directives` is given (an include before the stages), shader directives.
bool AppendInclude(const std::string& name, int depth, int resumeLine, int resumeSource,
                   std::vector<std::string>& names, std::string& out, std::string& error,
                   const DirectiveHook& directives) {
  // The shader's own include lines call this with depth 1, so depth 8 is still read and 9 is
  // refused. This limit is also what ends a file that includes itself, as there is no other check
  // for cycles.
  if (depth > Shader::kMaxIncludeDepth) {
    error = "includes nested more than " + std::to_string(Shader::kMaxIncludeDepth) + " deep at \"" + name + "\"";
    return false;
  }
  // The same rule as shader names: no way out of the shader folders.
  if (!IsSafeName(name)) {
    error = "include name \"" + name + "\" is not a relative path inside the shader folders";
    return false;
  }
  auto text = ReadFromSearchDirs(name, nullptr);
  if (!text) {
    std::string dirs;
    for (const auto& dir : SearchDirs()) dirs += (dirs.empty() ? "" : ", ") + dir.string();
    error = "included file \"" + name + "\" not found in " + dirs;
    return false;
  }
  auto known = std::find(names.begin(), names.end(), name);
  // The number is worked out before push_back, which may invalidate `known`. A new name gets size
  // + 1: with two files known, the third becomes 3. A file included again keeps its number, but
  // its text is inserted again.
  const int source = static_cast<int>(known - names.begin()) + 1;
  if (known == names.end()) names.push_back(name);
  out += "#line 1 " + std::to_string(source) + "\n";
  std::istringstream in(*text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const auto words = Words(line);
    if (IsIncludeLine(words)) {
      auto inner = IncludedName(line);
      std::string why = "include needs a quoted file name";
      // The inner call resumes at the line after this include in this file's own source number.
      // Its message is wrapped on the way out, so an error deep down lists the chain of files and
      // lines that led to it.
      if (!inner || !AppendInclude(*inner, depth + 1, lineNo + 1, source, names, out, why, directives)) {
        error = "\"" + name + "\" line " + std::to_string(lineNo) + ": " + why;
        return false;
      }
      continue;
    }
    if (words.size() >= 2 && words[0] == "#pragma" && (words[1] == "vertex" || words[1] == "fragment")) {
      error = "\"" + name + "\" line " + std::to_string(lineNo) + ": an included file cannot start a stage";
      return false;
    }
    if (directives && words.size() >= 2 && words[0] == "#pragma") {
      std::string why;
      if (directives(words, why)) {
        out += '\n';  // keeps the line numbers of what follows
        continue;
      }
      if (!why.empty()) {
        error = "\"" + name + "\" line " + std::to_string(lineNo) + ": " + why;
        return false;
      }
    }
    out += line;
    out += '\n';
  }
  out += "#line " + std::to_string(resumeLine) + " " + std::to_string(resumeSource) + "\n";
  return true;
}

// Returns false in every case, so a directive can set its reason and fail in one statement, as
// DirectiveHook requires.
bool Refuse(std::string& why, std::string message) {
  why = std::move(message);
  return false;
}

}  // namespace

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& text, std::string* error) {
  auto fail = [&](int line, const std::string& why) -> std::shared_ptr<Shader> {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return nullptr;
  };
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<Shader> s(new Shader());
  s->name_ = name;
  enum Section { Common, Vertex, Fragment } section = Common;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  std::string* target = &s->common_;
  bool sawVertex = false, sawFragment = false;
  // The directives that describe the shader: in its own text before the stages and in the files
  // it includes there.
  auto applyDirective = [&](const std::vector<std::string>& words, std::string& why) -> bool {
    const std::string& d = words[1];
    if (d == "keywords") {
      // Repeated keywords are skipped so that each has one index, which is its bit in the variant
      // mask. The limit of 64 follows from that mask being a uint64_t.
      for (size_t i = 2; i < words.size(); ++i)
        if (std::find(s->keywords_.begin(), s->keywords_.end(), words[i]) == s->keywords_.end())
          s->keywords_.push_back(words[i]);
      if (s->keywords_.size() > kMaxKeywords) return Refuse(why, "more than 64 keywords");
      return true;
    }
    if (d == "queue") {
      if (words.size() != 3) return Refuse(why, "queue needs one number");
      // std::stoi throws both for text that is no number and for one beyond int; either becomes a
      // parse error instead of leaving the parser.
      try {
        s->renderQueue_ = std::stoi(words[2]);
      } catch (...) {
        return Refuse(why, "bad queue number '" + words[2] + "'");
      }
      return true;
    }
    if (d == "blend") {
      if (words.size() == 3 && Lower(words[2]) == "off") {
        s->state_.blend = false;
        return true;
      }
      if (words.size() != 4) return Refuse(why, "blend needs two factors or 'off'");
      s->state_.blend = true;
      // The first word sets the source factor, the second the destination. A bracketed word stores
      // only the property name and leaves the constant as it was; for "[_SrcBlend] Zero" the
      // source is read from the material and the destination is fixed.
      for (int i = 0; i < 2; ++i) {
        auto& v = i == 0 ? s->state_.src : s->state_.dst;
        if (PropertyRef(words[2 + i], v.property)) continue;
        auto f = ParseFactor(words[2 + i]);
        if (!f) return Refuse(why, "unknown blend factor '" + words[2 + i] + "'");
        v.constant = *f;
      }
      return true;
    }
    if (d == "blendop") {
      if (words.size() != 3) return Refuse(why, "blendop needs one operation");
      if (PropertyRef(words[2], s->state_.op.property)) return true;
      auto op = ParseOp(words[2]);
      if (!op) return Refuse(why, "unknown blend operation '" + words[2] + "'");
      s->state_.op.constant = *op;
      return true;
    }
    if (d == "zwrite" && words.size() == 3) {
      s->state_.zWrite = Lower(words[2]) == "on";
      return true;
    }
    if (d == "ztest" && words.size() == 3) {
      auto w = Lower(words[2]);
      s->state_.zTest = w == "less" ? DepthTest::Less : w == "lequal" ? DepthTest::LessEqual : DepthTest::Always;
      return true;
    }
    if (d == "cull" && words.size() == 3) {
      auto w = Lower(words[2]);
      s->state_.cull = w == "back" ? CullMode::Back : w == "front" ? CullMode::Front : CullMode::Off;
      return true;
    }
    if (d == "property") {
      if (words.size() < 4) return Refuse(why, "property needs a type, a name and a default");
      ShaderProperty p;
      p.name = words[3];
      auto t = Lower(words[2]);
      size_t need = 1;
      if (t == "int") p.type = ShaderPropertyType::Int;
      else if (t == "float") p.type = ShaderPropertyType::Float;
      else if (t == "vector") p.type = ShaderPropertyType::Vector, need = 4;
      else if (t == "color") p.type = ShaderPropertyType::Color, need = 4;
      else if (t == "texture") p.type = ShaderPropertyType::Texture;
      else return Refuse(why, "unknown property type '" + words[2] + "'");
      if (p.type == ShaderPropertyType::Texture) {
        // A texture may leave out its default and then gets "white".
        p.textureName = words.size() > 4 ? Lower(words[4]) : "white";
      } else {
        if (words.size() != 4 + need) return Refuse(why, "property " + p.name + " needs " + std::to_string(need) + " default value(s)");
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < need; ++i) {
          try {
            v[i] = std::stof(words[4 + i]);
          } catch (...) {
            return Refuse(why, "bad number '" + words[4 + i] + "'");
          }
        }
        // Unused components stay 0, so a float default of 1 is stored as (1, 0, 0, 0).
        p.value = {v[0], v[1], v[2], v[3]};
      }
      s->properties_.push_back(std::move(p));
      return true;
    }
    // `why` is still empty here, which tells the caller that this is no shader directive; the line
    // then goes into the GLSL like any other.
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    auto words = Words(line);
    if (IsIncludeLine(words)) {
      auto file = IncludedName(line);
      if (!file) return fail(lineNo, "include needs a quoted file name: #pragma include \"Common/Saturation.glsl\"");
      if (section == Common && s->common_.empty()) s->commonLine_ = lineNo;
      std::string why;
      if (!AppendInclude(*file, 1, lineNo + 1, 0, s->includes_, *target, why,
                         section == Common ? DirectiveHook(applyDirective) : DirectiveHook()))
        return fail(lineNo, why);
      continue;
    }
    if (words.size() >= 2 && words[0] == "#pragma") {
      const std::string& d = words[1];
      if (d == "vertex" || d == "fragment") {
        if (d == "vertex") {
          if (sawVertex || section == Fragment) return fail(lineNo, "'#pragma vertex' must come once, before the fragment stage");
          sawVertex = true;
          section = Vertex;
          target = &s->vertex_;
          s->vertexLine_ = lineNo + 1;
        } else {
          if (sawFragment || !sawVertex) return fail(lineNo, "'#pragma fragment' must come once, after the vertex stage");
          sawFragment = true;
          section = Fragment;
          target = &s->fragment_;
          s->fragmentLine_ = lineNo + 1;
        }
        continue;
      }
      if (section == Common) {
        std::string why;
        if (applyDirective(words, why)) continue;
        if (!why.empty()) return fail(lineNo, why);
      }
    }
    if (section == Common && s->common_.empty()) s->commonLine_ = lineNo;
    *target += line;
    *target += '\n';
  }
  if (!sawVertex || !sawFragment) return fail(lineNo, "a shader needs '#pragma vertex' and '#pragma fragment' sections");
  // Ids are resolved once here so that lookups at draw time compare ids instead of strings.
  for (auto& p : s->properties_) p.id = PropertyId(p.name);
  for (auto* v : {&s->state_.src, &s->state_.dst}) v->propertyId = PropertyId(v->property);
  s->state_.op.propertyId = PropertyId(s->state_.op.property);
  const char* objectMatrix = "scn_ObjectToWorld";
  // A plain text search that also covers expanded includes. A mention in a GLSL comment counts
  // too, which costs only batching. The uniform's declaration does not count, since BuildSource
  // adds it later.
  s->usesObjectMatrix_ = s->common_.find(objectMatrix) != std::string::npos ||
                         s->vertex_.find(objectMatrix) != std::string::npos ||
                         s->fragment_.find(objectMatrix) != std::string::npos;
  return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  Library* lib = Lib();
  if (lib) {
    // A cached null is returned as well, so a missing or broken shader is neither read nor logged
    // again until the cache is cleared.
    if (auto it = lib->cache.find(name); it != lib->cache.end()) return it->second;
  }
  std::shared_ptr<Shader> found;
  std::filesystem::path path;
  if (IsSafeName(name)) {
    if (auto text = ReadFromSearchDirs(name + ".glsl", &path)) {
      std::string error;
      found = FromSource(name, *text, &error);
      if (!found) Log::Error("Shader '" + name + "' (" + path.string() + ") cannot be read: " + error);
    }
  }
  if (lib) lib->cache[name] = found;
  return found;
}

void Shader::AddSearchPath(const std::filesystem::path& dir) {
  if (Library* lib = LibFor("AddSearchPath")) {
    lib->searchPaths.push_back(dir);
    // A name may now resolve to a different file, and earlier misses may succeed. Shaders already
    // handed out stay alive through their shared_ptr but are no longer what Find returns.
    lib->cache.clear();
  }
}

void Shader::ClearSearchPaths() {
  if (Library* lib = Lib()) {
    lib->searchPaths.clear();
    lib->cache.clear();
  }
}

void Shader::SetGlobalFloat(const std::string& name, float value) { SetGlobalVector(name, {value, 0, 0, 0}); }
void Shader::SetGlobalVector(const std::string& name, const Vector4& value) {
  if (Library* lib = LibFor("SetGlobalVector")) {
    lib->globals[name] = value;
    lib->globalsById[PropertyId(name).Value()] = value;
  }
}
// Returns a pointer into the map, not a copy: a later SetGlobalVector for the same id changes the
// value behind it. Use it at once and do not keep it beyond the world.
const Vector4* Shader::FindGlobal(PropertyId id) {
  Library* lib = FindCurrentWorldService<Library>();
  if (!lib) return nullptr;
  auto it = lib->globalsById.find(id.Value());
  return it == lib->globalsById.end() ? nullptr : &it->second;
}
const std::map<std::string, Vector4>& Shader::Globals() {
  static const std::map<std::string, Vector4> kNone;
  const Library* lib = FindCurrentWorldService<Library>();
  return lib ? lib->globals : kNone;
}

// Searches in declaration order, so the first of two properties with the same name wins.
const ShaderProperty* Shader::FindProperty(PropertyId id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// Bits follow the order of declaration, not that of `enabled`. With SATURATION and BLEND_MULTIPLY
// declared and only the second enabled, the mask is 2.
uint64_t Shader::KeywordMask(const std::vector<std::string>& enabled) const {
  uint64_t mask = 0;
  for (size_t i = 0; i < keywords_.size(); ++i)
    if (std::find(enabled.begin(), enabled.end(), keywords_[i]) != enabled.end()) mask |= uint64_t{1} << i;
  return mask;
}

std::string Shader::BuildSource(bool vertexStage, uint64_t keywordMask) const {
  // GLSL ES requires #version on the first line, so nothing may be put before it. The keyword
  // defines come ahead of the shader's text because its #ifdef lines depend on them.
  std::string out = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  out += vertexStage ? "#define SCN_VERTEX 1\n" : "#define SCN_FRAGMENT 1\n";
  for (size_t i = 0; i < keywords_.size(); ++i)
    if (keywordMask & (uint64_t{1} << i)) out += "#define " + keywords_[i] + " 1\n";
  out +=
      "uniform mat4 scn_ObjectToWorld;\nuniform mat4 scn_MatrixVP;\nuniform mat4 scn_MatrixMVP;\n"
      "uniform vec4 scn_Time;\nuniform vec4 scn_ScreenParams;\n";
  if (vertexStage)
    out +=
        "layout(location = 0) in vec3 scn_Vertex;\nlayout(location = 1) in vec2 scn_TexCoord0;\n"
        "layout(location = 2) in vec4 scn_Color;\n";
  else
    out += "layout(location = 0) out vec4 scn_FragColor;\n";
  // Source string 0 is the shader's own file; included files have their own numbers.
  if (!common_.empty()) out += "#line " + std::to_string(commonLine_) + " 0\n" + common_;
  // Written even after common text, because the stage starts at another line of the file.
  out += "#line " + std::to_string(vertexStage ? vertexLine_ : fragmentLine_) + " 0\n";
  out += vertexStage ? vertex_ : fragment_;
  return out;
}

}  // namespace Scenara::Runtime
