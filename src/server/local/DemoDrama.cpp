#include "server/local/DemoDrama.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/ContentDigest.h"
#include "player/data/DramaData.h"
#include "player/serialization/BinarySerializer.h"
#include "player/serialization/JsonValue.h"
#include "runtime/core/Error.h"
#include "runtime/core/JsonNesting.h"
#include "runtime/core/ResourceNameGuard.h"

namespace Scenara::Player::DramaApp::Local {
namespace {

using Runtime::Error;

std::string ReadFile(const std::filesystem::path& path, size_t limit) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw Error("cannot read " + path.string() + ": " + ec.message());
  if (size > limit) throw Error(path.string() + " is too large (" + std::to_string(size) + " bytes)");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) throw Error("cannot read " + path.string());
  return bytes;
}

std::string Md5Hex(const std::string& bytes) {
  return ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

int32_t Amount(const nlohmann::json& record, const char* key, const std::string& what, bool positive) {
  const int32_t v = record.value(key, 0);
  if (v < (positive ? 1 : 0) || v > EconomyRules::kMaxAmount) {
    throw Error("server/drama.json: " + what + " has " + key + " " + std::to_string(v) + ", not " + (positive ? "1" : "0") +
                ".." + std::to_string(EconomyRules::kMaxAmount));
  }
  return v;
}

// A relative path inside the folder (the one path guard).
std::filesystem::path Inside(const std::filesystem::path& folder, const std::string& relative) {
  std::string why;
  if (!Runtime::ResourceNameGuard::IsSafeRelativePath(relative, &why)) {
    throw Error("drama.json names a file outside the story folder: " + relative + " (" + why + ")");
  }
  return folder / relative;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

const DemoLanguage* DemoDrama::FindLanguage(int32_t id) const {
  for (const auto& l : languages) {
    if (l.info.id == id) return &l;
  }
  return nullptr;
}

const DemoEpisode* DemoDrama::FindEpisode(int32_t serverId) const {
  for (const auto& e : episodes) {
    if (e.serverId == serverId) return &e;
  }
  return nullptr;
}

std::string DemoDrama::ConstantsVersion() const {
  for (const auto& [k, v] : constants) {
    if (k == "constants_version") return v;
  }
  return "";
}

DemoDrama DemoDrama::Load(const std::filesystem::path& folder) {
  const std::string text = ReadFile(folder / "server" / "drama.json", kMaxDescriptorBytes);
  constexpr int kMaxDepth = 64;
  if (Runtime::JsonNestingDepth(text, kMaxDepth) > kMaxDepth) throw Error("server/drama.json is nested too deeply");
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw Error("server/drama.json is not a JSON object");
  DemoDrama d;
  try {
    d.packageName = j.at("package").get<std::string>();
    d.dramaId = j.at("dramaId").get<int32_t>();
    d.title = j.value("title", "");
    d.version = j.value("version", "1");
    d.serial = j.value("serial", 1);
    d.gender = static_cast<Gender>(j.value("gender", 1));
    if (auto economy = j.find("economy"); economy != j.end()) {
      try {
        d.economy = EconomyRules::FromJson(*economy);
      } catch (const nlohmann::json::exception& e) {
        throw Error(std::string("server/drama.json: economy: ") + e.what());
      } catch (const Error& e) {
        throw Error(std::string("server/drama.json: ") + e.what());
      }
    }
    const nlohmann::json constants = j.value("constants", nlohmann::json::object());
    for (const auto& [k, v] : constants.items()) d.constants.emplace_back(k, v.get<std::string>());
    for (const auto& l : j.at("languages")) {
      DemoLanguage lang;
      lang.info.id = l.at("id").get<int32_t>();
      lang.info.title = l.at("title").get<std::string>();
      lang.info.version = l.value("version", "1");
      lang.info.iso = l.value("iso", "");
      const nlohmann::json texts = l.value("texts", nlohmann::json::object());
      for (const auto& [k, v] : texts.items()) lang.texts.emplace_back(k, v.get<std::string>());
      d.languages.push_back(std::move(lang));
    }
    const nlohmann::json products = j.value("products", nlohmann::json::array());
    for (const auto& p : products) {
      const std::string key = p.at("key").get<std::string>();
      const std::string what = "product " + key;
      d.products.push_back({key, p.at("episode").get<int32_t>(), p.at("chapter").get<int32_t>(), Amount(p, "ruby", what, false),
                            Amount(p, "ticket", what, false)});
    }
    const nlohmann::json exchanges = j.value("exchanges", nlohmann::json::array());
    for (const auto& x : exchanges) {
      ExchangeOfferRecord o;
      o.asset_id = x.at("asset_id").get<int32_t>();
      o.asset_group_id = static_cast<AssetGroup>(x.at("receive").get<int32_t>());
      const std::string what = "exchange offer " + std::to_string(o.asset_id);
      (void)x.at("amount");
      o.asset_num = Amount(x, "amount", what, true);
      o.ex_asset_group_id = static_cast<AssetGroup>(x.at("pay").get<int32_t>());
      (void)x.at("price");
      o.ex_asset_num = Amount(x, "price", what, true);
      o.title = x.value("title", "");
      o.desc = x.value("desc", "");
      d.exchanges.push_back(o);
    }

    auto add = [&](const std::string& path, std::string bytes) {
      const std::string hash = Md5Hex(bytes);
      d.files[hash] = std::move(bytes);
      d.assets[path] = hash;
      return hash;
    };
    // A chapter script or scene description, from its JSON form into the tagged container.
    auto pack = [&](const std::string& source, const char* what) {
      auto value = JsonTextToValue(ReadFile(Inside(folder, source), kMaxFileBytes));
      if (!value) throw Error(std::string(what) + " " + source + " is not JSON");
      auto bytes = BinarySerializer::Serialize(*value);
      if (!bytes) throw Error(std::string(what) + " " + source + " cannot be stored");
      return std::string(bytes->begin(), bytes->end());
    };
    auto assetXml = [](const std::string& hash, const std::string& path) {
      return "<asset hash=\"" + hash + "\" path=\"" + XmlEscape(path) + "\"/>";
    };
    const nlohmann::json banners = j.value("banners", nlohmann::json::array());
    for (const auto& b : banners) {
      DemoBanner banner;
      banner.packageName = b.at("package").get<std::string>();
      const std::string what = "banner " + banner.packageName;
      if (banner.packageName.empty() || banner.packageName == d.packageName) {
        throw Error("server/drama.json: a banner promotes another drama, not \"" + banner.packageName + "\"");
      }
      banner.url = b.at("url").get<std::string>();
      if (banner.url.rfind("https://", 0) != 0 && banner.url.rfind("http://", 0) != 0) {
        throw Error("server/drama.json: " + what + " links to " + banner.url + ", not a web address");
      }
      const std::string image = b.at("image").get<std::string>();
      std::string bytes = ReadFile(Inside(folder, image), kMaxFileBytes);
      banner.imageHash = Md5Hex(bytes);
      d.files[banner.imageHash] = std::move(bytes);
      banner.weight = Amount(b, "weight", what, false);
      for (const auto& at : b.value("at", nlohmann::json::array())) banner.placements.push_back(at.get<std::string>());
      d.banners.push_back(std::move(banner));
    }
    Drama::DramaData index;
    index.id = std::to_string(d.dramaId);
    index.package = d.packageName;
    index.lang = "en";
    index.episodes.emplace();
    std::ostringstream xml;
    std::string episodesXml;
    bool first = true;
    for (const auto& e : j.at("episodes")) {
      DemoEpisode episode;
      episode.id = e.at("id").get<std::string>();
      episode.serverId = e.at("serverId").get<int32_t>();
      auto ep = std::make_shared<Drama::DramaData::Episode>();
      ep->id = episode.id;
      ep->name = e.value("name", episode.id);
      ep->chapters.emplace();
      std::string chaptersXml;
      std::string episodeAssets = first ? "<asset hash=\"@DRAMA@\" path=\"drama.bin\"/>" : "";
      first = false;
      if (auto thumbnail = e.find("thumbnail"); thumbnail != e.end()) {
        ep->thumbnail = thumbnail->get<std::string>();
        episodeAssets += assetXml(add(*ep->thumbnail, ReadFile(Inside(folder, *ep->thumbnail), kMaxFileBytes)), *ep->thumbnail);
      }
      for (const auto& c : e.at("chapters")) {
        auto ch = std::make_shared<Drama::DramaData::Chapter>();
        ch->id = c.at("id").get<std::string>();
        ch->path = "chapters/" + *ch->id + ".bin";
        ch->modules.emplace();
        ch->assets.emplace();
        const std::string scriptSource = c.at("script").get<std::string>();
        std::string chapterAssets = assetXml(add(*ch->path, pack(scriptSource, "chapter script")), *ch->path);
        // The app downloads a chapter's assets before it plays it: its script and scene first.
        ch->assets->push_back(*ch->path);
        std::string canvas = *ch->id + ".scene";
        if (auto scene = c.find("scene"); scene != c.end()) {
          canvas = scene->get<std::string>();
          std::string served = canvas;
          if (served.size() > 5 && served.compare(served.size() - 5, 5, ".json") == 0) served.resize(served.size() - 5);
          served += ".bin";
          chapterAssets += assetXml(add(served, pack(canvas, "scene description")), served);
          (*ch->modules)["Scene2D"] = served;
          ch->assets->push_back(served);
        }
        const nlohmann::json assetList = c.value("assets", nlohmann::json::array());
        for (const auto& a : assetList) {
          const std::string path = a.get<std::string>();
          const std::string hash = add(path, ReadFile(Inside(folder, path), kMaxFileBytes));
          ch->assets->push_back(path);
          chapterAssets += assetXml(hash, path);
        }
        std::string metrics;
        const nlohmann::json metricList = c.value("metrics", nlohmann::json::object());
        for (const auto& [k, v] : metricList.items()) {
          metrics += "<m k=\"" + XmlEscape(k) + "\" v=\"" + XmlEscape(v.get<std::string>()) + "\"/>";
        }
        // "path" and "canvas" name the sources, which the client never downloads as assets.
        chaptersXml += "<chapter path=\"" + XmlEscape(scriptSource) + "\" canvas=\"" + XmlEscape(canvas) + "\"><assets>" +
                       chapterAssets + "</assets><metrics>" + metrics + "</metrics></chapter>";
        ep->chapters->push_back(ch);
        ++episode.chapterCount;
      }
      episodesXml += "<episode><assets>" + episodeAssets + "</assets><chapters>" + chaptersXml + "</chapters></episode>";
      index.episodes->push_back(ep);
      d.episodes.push_back(episode);
    }
    auto indexBytes = BinarySerializer::Serialize(index);
    if (!indexBytes) throw Error("the story index cannot be stored");
    const std::string dramaHash = add("drama.bin", std::string(indexBytes->begin(), indexBytes->end()));
    const std::string placeholder = "@DRAMA@";
    for (size_t at; (at = episodesXml.find(placeholder)) != std::string::npos;) episodesXml.replace(at, placeholder.size(), dramaHash);
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<manifest data=\"drama.bin\"><episodes>" << episodesXml
        << "</episodes></manifest>\n";
    const std::string manifest = xml.str();
    d.manifestHash = Md5Hex(manifest);
    d.files[d.manifestHash] = manifest;
  } catch (const nlohmann::json::exception& e) {
    throw Error(std::string("server/drama.json: ") + e.what());
  }
  if (d.episodes.empty() || d.languages.empty()) throw Error("server/drama.json needs at least one episode and one language");
  return d;
}

}  // namespace Scenara::Player::DramaApp::Local
