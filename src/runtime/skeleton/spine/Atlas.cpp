/*
 * Turns atlas text into pages and regions, then ties textures and materials to the pages. Parse
 * reads the text once, line by line, and keeps a state that says whether a value line belongs to
 * the page or the region named last. Create runs Parse first and only then looks at textures, so a
 * text error stops it before any material is copied. Regions refer to their page by index, and the
 * name index refers to regions by position, so no pointers have to survive the growth of the
 * vectors during parsing.
 */
#include "runtime/skeleton/spine/Atlas.h"

#include <algorithm>
#include <charconv>

#include "runtime/gfx/Shader.h"

namespace Scenara::Runtime::Spine {
namespace {

// A null error pointer means the caller does not want the message, so it is dropped.
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Carriage returns are trimmed too, so text with CRLF line ends parses like text with plain
// newlines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits "a, b ,c" at commas into trimmed parts (at most `max`; more is an error).
bool SplitValues(std::string_view value, std::vector<std::string_view>& out, size_t max) {
  out.clear();
  while (true) {
    // Without a further comma substr(0, npos) takes the whole rest. An empty value therefore gives
    // one empty part, and "1,2," ends in an empty third part.
    auto comma = value.find(',');
    out.push_back(Trim(value.substr(0, comma)));
    // Checked after each part, so a very long list stops after max + 1 parts instead of being
    // split to its end.
    if (out.size() > max) return false;
    if (comma == std::string_view::npos) return true;
    value.remove_prefix(comma + 1);
  }
}

// The whole trimmed text has to be a number: "12px" stops before the end and is refused, as are an
// empty text and a value too large for int. from_chars does not take a leading plus sign, so it is
// removed first. After a false result `out` may still have been written.
bool ParseInt(std::string_view s, int& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Integers for a key; `count` values exactly.
bool Ints(std::string_view value, int* out, size_t count) {
  // On failure the values before the bad one are already in `out`, so callers read it only after a
  // true result.
  std::vector<std::string_view> parts;
  if (!SplitValues(value, parts, count) || parts.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ParseInt(parts[i], out[i])) return false;
  return true;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// "images/hero.v2.png" becomes "hero.v2": folders go first, then only the last extension. A name
// that begins with its only dot, such as ".png", is kept whole.
std::string StemOf(const std::string& file) {
  std::string name = file;
  auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

void AtlasRegion::PageUV(float s, float t, int pageWidth, int pageHeight, float& u, float& v) const {
  float px, py;
  // A region with x 10, y 20, width 30 and height 40 that is turned covers 40 x 30 pixels on the
  // page. Its upright top left (s 0, t 0) lands at px 10 + 40 = 50, py 20, which is the top right
  // of the stored rectangle.
  if (degrees == 90) {
    // Stored turned clockwise: the upright top edge is the stored right edge.
    px = static_cast<float>(x) + (1.0f - t) * static_cast<float>(height);
    py = static_cast<float>(y) + s * static_cast<float>(width);
  } else {
    px = static_cast<float>(x) + s * static_cast<float>(width);
    py = static_cast<float>(y) + t * static_cast<float>(height);
  }
  // Page pixels count from the top while v counts from the bottom, hence 1 - py. On a page 200
  // high, py 20 gives v 0.9. The lower limit of 1 prevents a division by zero.
  u = px / static_cast<float>(std::max(1, pageWidth));
  v = 1.0f - py / static_cast<float>(std::max(1, pageHeight));
}

// A failure at any line returns null and drops the atlas built so far, so callers never see a
// half-read one.
std::shared_ptr<Atlas> Atlas::Parse(std::string_view text, std::string* error) {
  if (text.size() > kMaxTextBytes) {
    SetError(error, "atlas text is larger than " + std::to_string(kMaxTextBytes) + " bytes");
    return nullptr;
  }
  auto atlas = std::make_shared<Atlas>();
  enum class In { Nothing, Page, Region } in = In::Nothing;
  bool pageStart = true;  // the next name line starts a page
  size_t lineNo = 0;
  // lineNo is captured by reference, so the message names the line being read at the time of the
  // call.
  auto fail = [&](const std::string& what) {
    SetError(error, "atlas line " + std::to_string(lineNo) + ": " + what);
    return nullptr;
  };
  // Per-region values of the older form, resolved when the region ends.
  bool origGiven = false;
  // A region without "orig" or "offsets" counts as untrimmed: with size 64 x 32 its original size
  // becomes 64 x 32 as well. This has to wait until the region ends, because the size may come
  // after other keys. It runs at a blank line, at the next name and after the loop.
  auto finishRegion = [&]() {
    if (in != In::Region) return;
    AtlasRegion& r = atlas->regions_.back();
    if (!origGiven) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
  };

  size_t pos = 0;
  // The comparison includes text.size(), so empty text still makes one pass with an empty line and
  // yields an atlas without pages, not an error.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    std::string_view line = Trim(raw);
    if (line.empty()) {
      // Must run before the state is cleared, since finishRegion does nothing outside a region.
      finishRegion();
      if (in != In::Nothing) in = In::Nothing;
      pageStart = true;
      if (end == text.size()) break;
      continue;
    }
    // The colon alone separates value lines from name lines, so a page or region name cannot
    // contain one.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      // A name line: a page after a blank line (or at the top), else a region of the current page.
      finishRegion();
      if (pageStart || atlas->pages_.empty()) {
        // Tested before the page is added, so exactly kMaxPages pages are accepted and the next
        // one fails.
        if (atlas->pages_.size() >= kMaxPages) return fail("more than " + std::to_string(kMaxPages) + " pages");
        AtlasPage page;
        page.name = std::string(line);
        atlas->pages_.push_back(std::move(page));
        in = In::Page;
        pageStart = false;
      } else {
        if (atlas->regions_.size() >= kMaxRegions) return fail("more than " + std::to_string(kMaxRegions) + " regions");
        AtlasRegion r;
        r.name = std::string(line);
        // Pages are only appended, so the last index is the page this region is listed under, 0
        // for the first.
        r.page = static_cast<int>(atlas->pages_.size()) - 1;
        atlas->regions_.push_back(std::move(r));
        in = In::Region;
        origGiven = false;
      }
      if (end == text.size()) break;
      continue;
    }
    std::string_view key = Trim(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    const int maxDim = Texture::kMaxDimension;
    if (in == In::Page) {
      AtlasPage& page = atlas->pages_.back();
      if (key == "size") {
        int v[2];
        // Zero is allowed and has the same effect as a missing size: PageWidth and PageHeight then
        // ask the texture.
        if (!Ints(value, v, 2) || !InRange(v[0], 0, maxDim) || !InRange(v[1], 0, maxDim))
          return fail("bad page size");
        page.width = v[0];
        page.height = v[1];
      } else if (key == "pma") {
        page.premultipliedAlpha = value == "true";
      }
      // format, filter, repeat, scale: the page texture decides these.
    } else if (in == In::Region) {
      AtlasRegion& r = atlas->regions_.back();
      // Left uninitialized; each branch reads it only after the parse has succeeded, which the
      // short-circuit || guarantees.
      int v[4];
      if (key == "bounds") {
        if (!Ints(value, v, 4) || !InRange(v[0], 0, maxDim) || !InRange(v[1], 0, maxDim) ||
            !InRange(v[2], 0, maxDim) || !InRange(v[3], 0, maxDim))
          return fail("bad region bounds");
        r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
      } else if (key == "offsets") {
        // Offsets may be negative, but their magnitude is bounded like every other dimension; the
        // original size may not be negative.
        if (!Ints(value, v, 4) || !InRange(v[0], -maxDim, maxDim) || !InRange(v[1], -maxDim, maxDim) ||
            !InRange(v[2], 0, maxDim) || !InRange(v[3], 0, maxDim))
          return fail("bad region offsets");
        r.offsetX = v[0], r.offsetY = v[1], r.originalWidth = v[2], r.originalHeight = v[3];
        origGiven = true;
      } else if (key == "xy") {
        if (!Ints(value, v, 2) || !InRange(v[0], 0, maxDim) || !InRange(v[1], 0, maxDim))
          return fail("bad region position");
        r.x = v[0], r.y = v[1];
      } else if (key == "size") {
        if (!Ints(value, v, 2) || !InRange(v[0], 0, maxDim) || !InRange(v[1], 0, maxDim))
          return fail("bad region size");
        r.width = v[0], r.height = v[1];
      } else if (key == "orig") {
        if (!Ints(value, v, 2) || !InRange(v[0], 0, maxDim) || !InRange(v[1], 0, maxDim))
          return fail("bad region original size");
        r.originalWidth = v[0], r.originalHeight = v[1];
        origGiven = true;
      } else if (key == "offset") {
        if (!Ints(value, v, 2) || !InRange(v[0], -maxDim, maxDim) || !InRange(v[1], -maxDim, maxDim))
          return fail("bad region offset");
        r.offsetX = v[0], r.offsetY = v[1];
      } else if (key == "rotate") {
        // Other angles fail here because PageUV knows only the 90 degree turn and would treat 180
        // or 270 as upright.
        if (value == "true" || value == "90") r.degrees = 90;
        else if (value == "false" || value == "0") r.degrees = 0;
        else return fail("unsupported region rotation '" + std::string(value) + "'");
      } else if (key == "index") {
        if (!ParseInt(value, v[0])) return fail("bad region index");
        r.index = v[0];
      }
      // split, pad and other keys do not change how the region is drawn here.
    } else {
      // Reached when the text starts with a value line or when one follows a blank line before a
      // new page name.
      return fail("a value line outside any page");
    }
    if (end == text.size()) break;
  }
  // The text may end inside a region without a closing blank line; after a blank line this call
  // does nothing.
  finishRegion();
  // emplace keeps an existing entry, so the first of several regions with the same name is found
  // by FindRegion. The later ones remain in Regions().
  for (size_t i = 0; i < atlas->regions_.size(); ++i) atlas->byName_.emplace(atlas->regions_[i].name, i);
  return atlas;
}

// Both branches set the keyword and the source factor, so calling this again with the other value
// switches a material over completely.
void ConfigurePageMaterial(Material& material, bool premultipliedAlpha) {
  if (premultipliedAlpha) {
    material.EnableKeyword("PREMULTIPLIED_ALPHA");
    // Premultiplied colour already contains its alpha. White at alpha 0.5 is stored as 0.5 and
    // used as is, while straight white is 1.0 and is multiplied by 0.5 in the blend; both add 0.5.
    material.SetInt("_SrcBlend", static_cast<int>(BlendFactor::One));
  } else {
    material.DisableKeyword("PREMULTIPLIED_ALPHA");
    material.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
  }
  material.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
  material.SetInt("_BlendOp", static_cast<int>(BlendOp::Add));
}

std::shared_ptr<Atlas> Atlas::Create(std::string_view text, const std::vector<std::shared_ptr<Texture>>& textures,
                                     const std::shared_ptr<Material>& pageMaterial, std::string* error) {
  auto atlas = Parse(text, error);
  if (!atlas) return nullptr;
  for (auto& page : atlas->pages_) {
    const std::string stem = StemOf(page.name);
    // Null textures are skipped and the first one with a matching name wins. Without a match
    // page.texture stays empty.
    for (const auto& t : textures)
      if (t && t->Name() == stem) {
        page.texture = t;
        break;
      }
    if (pageMaterial) {
      // Each page gets its own copy, because the main texture and alpha setup differ from page to
      // page and the caller's material must stay unchanged.
      page.material = pageMaterial->Copy();
      page.material->SetName(stem);
      page.material->SetMainTexture(page.texture);
      ConfigurePageMaterial(*page.material, page.premultipliedAlpha);
    }
  }
  return atlas;
}

// The result points into regions_, so it must not be used after the atlas is gone.
const AtlasRegion* Atlas::FindRegion(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &regions_[it->second];
}

// An invalid page or an unknown size gives 1, so the result can be used as a divisor.
int Atlas::PageWidth(int page) const {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return 1;
  const AtlasPage& p = pages_[static_cast<size_t>(page)];
  if (p.width > 0) return p.width;
  return p.texture && p.texture->Width() > 0 ? p.texture->Width() : 1;
}

int Atlas::PageHeight(int page) const {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return 1;
  const AtlasPage& p = pages_[static_cast<size_t>(page)];
  // Height falls back independently of width: "size: 512,0" gives width 512 from the text and the
  // height from the texture.
  if (p.height > 0) return p.height;
  return p.texture && p.texture->Height() > 0 ? p.texture->Height() : 1;
}

// Once a page without a material is skipped, positions in this list no longer equal page numbers.
std::vector<std::shared_ptr<Material>> Atlas::Materials() const {
  std::vector<std::shared_ptr<Material>> out;
  for (const auto& p : pages_)
    if (p.material) out.push_back(p.material);
  return out;
}

}  // namespace Scenara::Runtime::Spine
