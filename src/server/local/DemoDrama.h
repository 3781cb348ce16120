#pragma once
// The story that the local game server serves: read from a folder holding "server/drama.json"
// (the story's episodes with their pictures and chapters, languages with their texts, premium
// products, exchange offers, cross-promotion banners and the economy's numbers) and the chapter
// scripts, scene descriptions and assets it names. Loading builds every content file the client
// downloads: the story index in the tagged binary container ("drama.bin"), each chapter script
// and scene description converted from its JSON form into that container (as `scenara data
// pack` does), the assets and banner pictures as they are, and the content manifest (XML); each
// is served under its MD5 hash. Immutable after Load; any thread may read it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/local/Economy.h"
#include "server/records/ServerRecords.h"

namespace Scenara::Player::DramaApp::Local {

struct DemoLanguage {
  LanguageInfoRecord info;
  std::vector<std::pair<std::string, std::string>> texts;
};

struct DemoProduct {
  std::string key;
  int32_t episodeId = 0;  // server episode id
  int32_t chapter = 0;    // position in the episode from 1
  int32_t rubyPrice = 0;
  int32_t ticketPrice = 0;
};

// A cross-promotion banner of another drama: its picture (served among the content files under
// imageHash), the link it opens, the promoted package, its draw weight and its placements.
struct DemoBanner {
  std::string imageHash;
  std::string url;
  std::string packageName;
  int32_t weight = 0;
  std::vector<std::string> placements;
};

struct DemoEpisode {
  std::string id;
  int32_t serverId = 0;
  int32_t chapterCount = 0;
};

struct DemoDrama {
  std::string packageName;
  int32_t dramaId = 0;
  std::string title;
  std::string version;
  int32_t serial = 0;
  Gender gender = Gender::Female;
  std::vector<std::pair<std::string, std::string>> constants;
  std::vector<DemoLanguage> languages;
  std::vector<DemoEpisode> episodes;
  std::vector<DemoProduct> products;
  std::vector<ExchangeOfferRecord> exchanges;
  std::vector<DemoBanner> banners;
  EconomyRules economy;  // the "economy" object; its defaults where drama.json has none

  std::map<std::string, std::string> files;   // content hash -> bytes
  std::map<std::string, std::string> assets;  // asset path -> content hash
  std::string manifestHash;

  static constexpr size_t kMaxDescriptorBytes = 1u << 20;
  static constexpr size_t kMaxFileBytes = 64u << 20;

  // Throws Runtime::Error with a clear message when the folder does not hold a valid story.
  static DemoDrama Load(const std::filesystem::path& folder);

  const DemoLanguage* FindLanguage(int32_t id) const;
  const DemoEpisode* FindEpisode(int32_t serverId) const;
  std::string ConstantsVersion() const;
};

}  // namespace Scenara::Player::DramaApp::Local
