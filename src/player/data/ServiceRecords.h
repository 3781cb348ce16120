#pragma once
// Records of the app's own service files (full type names "Data." plus the class name): the
// analytics queue (anl.dat), the identity backup (ug), the story data cache (drama.dat), the
// language cache (lang.dat), old-style save variables and the local save file.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "player/data/DramaData.h"
#include "player/serialization/Record.h"

namespace Scenara::Data {

using Scenara::Player::Record;

// Base of the queued analytics events. `type` is read-only and therefore not stored.
class AnalyticsData : public Record {
  SCENARA_RECORD(AnalyticsData)
 public:
  // `length` characters drawn uniformly from "abcdefghijklmnopqrstuvwxyz0123456789"; "" for <= 0.
  static std::string NewRandomId(int length);

  virtual std::string type() const = 0;

  // The upload form: one JSON object with the stored members (their names as keys) and "type".
  nlohmann::ordered_json ToJson() const;

  std::optional<std::string> id = NewRandomId(8);

 protected:
  AnalyticsData() = default;
};

class MetricsAnalyticsData : public AnalyticsData {
  SCENARA_RECORD(MetricsAnalyticsData)
 public:
  std::string type() const override { return "metrics"; }
  int32_t episode_id = 0;
  int32_t chapter_id = 0;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

class AssetDownloadAnalyticsData : public AnalyticsData {
  SCENARA_RECORD(AssetDownloadAnalyticsData)
 public:
  std::string type() const override { return "asset_download"; }
  int32_t episode_id = 0;
  int32_t chapter_id = 0;
  int32_t asset_num = 0;
  int32_t ms = 0;
};

class ReviewAnalyticsData : public AnalyticsData {
  SCENARA_RECORD(ReviewAnalyticsData)
 public:
  std::string type() const override { return "review"; }
  int32_t star = 0;
};

// Identity backup: the device identity's user id and install id.
class UG : public Record {
  SCENARA_RECORD(UG)
 public:
  std::optional<std::string> u;
  std::optional<std::string> g;
};

// The game-server client's cache of the story data.
class DramaData : public Record {
  SCENARA_RECORD(DramaData)
 public:
  std::optional<std::string> hash;  // the content manifest the cache was built from
  std::shared_ptr<Scenara::Player::Drama::DramaData> drama;
  std::optional<std::map<std::string, std::optional<std::string>>> assets;
  std::optional<std::map<std::string, std::optional<std::map<std::string, std::optional<std::string>>>>> choiceMetrics;
};

// The game-server client's cache of one language's texts.
class I18NData : public Record {
  SCENARA_RECORD(I18NData)
 public:
  int32_t languageId = 0;
  std::optional<std::string> version;
  std::optional<std::map<std::string, std::optional<std::string>>> data;
};

// The variables of an old-style save.
class LegacyVarsData : public Record {
  SCENARA_RECORD(LegacyVarsData)
 public:
  std::optional<std::map<std::string, float>> fvar;
  std::optional<std::map<std::string, std::optional<std::string>>> svar;

  // Reads {"fvar": {name: number}, "svar": {name: text}}; a missing or non-object key leaves that
  // map absent, entries of the wrong kind are skipped. None when json is not an object.
  static std::shared_ptr<LegacyVarsData> FromJson(const nlohmann::json& json);
};

// The local save store's file. `data` holds the saved position record
// ("Scenara.Player.DramaApp.SaveData", defined with the local save store); any registered record
// is accepted here.
class LocalSaveData : public Record {
  SCENARA_RECORD(LocalSaveData)
 public:
  std::optional<std::string> userId;
  std::shared_ptr<Record> data;
};

}  // namespace Scenara::Data
