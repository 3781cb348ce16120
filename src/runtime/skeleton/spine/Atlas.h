#pragma once
// A Spine texture atlas: the text file that lists pages (image files) and the named regions packed
// on them, with the page textures and one drawing material per page.
//
// Text format: pages separated by blank lines. A page starts with its image file name, followed by
// "key: value" lines ("size: w,h", "format", "filter", "repeat", "pma: true|false", "scale"). Then
// regions: a name line and its "key: value" lines, either the compact form ("bounds: x,y,w,h",
// "offsets: x,y,origW,origH", "rotate: true|false|90|0", "index") or the older one ("xy", "size",
// "orig", "offset", "rotate", "index"). Region coordinates count from the page's top left; a
// rotated region is stored turned 90 degrees clockwise and `width` x `height` is its upright size.
//
// Counts are bounded (kMaxPages, kMaxRegions, page sizes up to Texture::kMaxDimension): a text that
// breaks a rule gives no atlas and a message. Main thread for the materials; parsing on any thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/gfx/Material.h"
#include "runtime/gfx/Texture.h"

namespace Scenara::Runtime::Spine {

struct AtlasPage {
  std::string name;  // the image file name as written ("hero.png")
  int width = 0;     // from "size"; 0 when absent (the texture's size is used)
  int height = 0;
  bool premultipliedAlpha = false;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0;           // top left on the page, pixels
  int width = 0, height = 0;  // packed (trimmed) size, upright
  int offsetX = 0, offsetY = 0;                // packed image inside the original, from its bottom left
  int originalWidth = 0, originalHeight = 0;  // size before trimming
  int degrees = 0;                             // 0 or 90
  int index = -1;

  // Texture coordinates (v = 0 at the texture's bottom row) of a point (s, t) of the packed image,
  // s from left to right, t from top to bottom, both 0..1. Needs the page size.
  void PageUV(float s, float t, int pageWidth, int pageHeight, float& u, float& v) const;
};

class Atlas {
 public:
  static constexpr size_t kMaxPages = 256;
  static constexpr size_t kMaxRegions = 100000;
  static constexpr size_t kMaxTextBytes = 16u << 20;

  // Parses the text; none with the reason in *error.
  static std::shared_ptr<Atlas> Parse(std::string_view text, std::string* error = nullptr);
  // Parses the text and equips each page: the texture whose Name() is the page's file name without
  // extension (none: the page draws nothing), and a copy of `pageMaterial` with that texture, set
  // up for the page's alpha ("PREMULTIPLIED_ALPHA" keyword and blend One / OneMinusSrcAlpha, or
  // SrcAlpha / OneMinusSrcAlpha). Without a page material the pages get none.
  static std::shared_ptr<Atlas> Create(std::string_view text, const std::vector<std::shared_ptr<Texture>>& textures,
                                       const std::shared_ptr<Material>& pageMaterial, std::string* error = nullptr);

  const std::vector<AtlasPage>& Pages() const { return pages_; }
  std::vector<AtlasPage>& Pages() { return pages_; }
  const std::vector<AtlasRegion>& Regions() const { return regions_; }
  // The first region of that name, or none.
  const AtlasRegion* FindRegion(std::string_view name) const;
  // Width and height used for texture coordinates: "size", else the texture's, else 1 x 1.
  int PageWidth(int page) const;
  int PageHeight(int page) const;
  // Every page's material, in page order (pages without one are left out).
  std::vector<std::shared_ptr<Material>> Materials() const;

 private:
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
  std::unordered_map<std::string, size_t> byName_;
};

// Sets a page material up for straight or premultiplied alpha (see Atlas::Create).
void ConfigurePageMaterial(Material& material, bool premultipliedAlpha);

}  // namespace Scenara::Runtime::Spine
