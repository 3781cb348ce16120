#pragma once
// The content manifest of a story: an XML document naming the story data file and listing, per
// episode and chapter, the asset files with their content hashes and the chapters' choice
// metrics. Downloaded from the content server, so outside input: the text is bounded in size
// before it is read, and entities are not expanded. Plain data; any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Player::DramaApp {

struct ManifestAsset {
  std::optional<std::string> hash;
  std::optional<std::string> path;
};

struct ManifestMetric {
  std::optional<std::string> k;
  std::optional<std::string> v;
};

struct ManifestChapter {
  std::optional<std::string> path;
  std::optional<std::string> canvas;
  std::optional<std::vector<ManifestAsset>> assets;
  std::optional<std::vector<ManifestMetric>> metrics;
};

struct ManifestEpisode {
  std::optional<std::vector<ManifestAsset>> assets;
  std::optional<std::vector<ManifestChapter>> chapters;
};

class DramaManifestDocument {
 public:
  static constexpr size_t kMaxTextBytes = 16u << 20;

  std::optional<std::string> data;
  std::optional<std::vector<ManifestEpisode>> episodes;

  // None for a missing or empty text (nothing logged) and for a text that is not a manifest
  // (the reason logged as an error).
  static std::optional<DramaManifestDocument> Parse(std::string_view text);
  // Every asset of every episode and chapter once per path (the last listing's hash, the first
  // listing's place), without the chapters' own script and scene files.
  std::vector<ManifestAsset> CollectAssets() const;
};

}  // namespace Scenara::Player::DramaApp
