/*
 * Reads a story manifest from XML into plain optional values and derives the flat list of asset
 * files from it. Parsing rejects text that is too large, malformed or has another root element,
 * but leaves missing attributes and lists as none for the caller to judge. The asset list is then
 * built from the parsed document in two passes, one that collects and one that removes.
 */
#include "server/client/DramaManifestDocument.h"

#include <unordered_map>

#include <pugixml.hpp>

#include "runtime/core/Log.h"

namespace Scenara::Player::DramaApp {
namespace {

// Keeps a missing attribute (none) apart from one that is present but empty ("").
std::optional<std::string> Attr(const pugi::xml_node& node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return std::nullopt;
  return std::string(a.value());
}

// None means there is no "assets" element; an empty element gives an empty list.
std::optional<std::vector<ManifestAsset>> ReadAssets(const pugi::xml_node& parent) {
  pugi::xml_node list = parent.child("assets");
  if (!list) return std::nullopt;
  std::vector<ManifestAsset> out;
  for (pugi::xml_node a : list.children("asset")) out.push_back({Attr(a, "hash"), Attr(a, "path")});
  return out;
}

}  // namespace

std::optional<DramaManifestDocument> DramaManifestDocument::Parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Checked before the parser builds its tree, so memory use stays bounded by 16 MiB of input.
  if (text.size() > kMaxTextBytes) {
    Runtime::Log::Error("Drama manifest: the text is too large (" + std::to_string(text.size()) + " bytes)");
    return std::nullopt;
  }
  pugi::xml_document xml;
  // parse_default without entity expansion beyond the predefined ones; no DTD is processed.
  pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    Runtime::Log::Error(std::string("Drama manifest: ") + result.description() + " at offset " +
                        std::to_string(result.offset));
    return std::nullopt;
  }
  pugi::xml_node root = xml.document_element();
  if (std::string_view(root.name()) != "manifest") {
    Runtime::Log::Error("Drama manifest: the root element is not \"manifest\"");
    return std::nullopt;
  }
  DramaManifestDocument doc;
  doc.data = Attr(root, "data");
  if (pugi::xml_node episodes = root.child("episodes")) {
    doc.episodes.emplace();
    for (pugi::xml_node e : episodes.children("episode")) {
      ManifestEpisode episode;
      episode.assets = ReadAssets(e);
      if (pugi::xml_node chapters = e.child("chapters")) {
        episode.chapters.emplace();
        for (pugi::xml_node c : chapters.children("chapter")) {
          ManifestChapter chapter;
          chapter.path = Attr(c, "path");
          chapter.canvas = Attr(c, "canvas");
          chapter.assets = ReadAssets(c);
          if (pugi::xml_node metrics = c.child("metrics")) {
            chapter.metrics.emplace();
            for (pugi::xml_node m : metrics.children("m")) chapter.metrics->push_back({Attr(m, "k"), Attr(m, "v")});
          }
          episode.chapters->push_back(std::move(chapter));
        }
      }
      doc.episodes->push_back(std::move(episode));
    }
  }
  return doc;
}

// Listing a/h1, b/h2, a/h3 fills slot 0 with a/h3 and slot 1 with b/h2. If a chapter's path is b,
// slot 1 is emptied and the result is a/h3 alone.
std::vector<ManifestAsset> DramaManifestDocument::CollectAssets() const {
  std::vector<std::optional<ManifestAsset>> ordered;  // a removed path leaves an empty slot
  std::unordered_map<std::string, size_t> index;
  auto put = [&](const ManifestAsset& a) {
    if (!a.path || a.path->empty()) return;
    // The candidate slot number is the current size, so it is right just when the path is new; for
    // a known path the map keeps its old slot.
    auto [it, added] = index.emplace(*a.path, ordered.size());
    if (added) ordered.push_back(a);
    else ordered[it->second] = a;
  };
  auto remove = [&](const std::optional<std::string>& path) {
    if (!path) return;
    auto it = index.find(*path);
    if (it == index.end()) return;
    // The slot is emptied and not erased, because erasing would shift the later slots and make
    // their stored indexes wrong.
    ordered[it->second].reset();
    index.erase(it);
  };
  if (!episodes) return {};
  for (const auto& e : *episodes) {
    if (e.assets) for (const auto& a : *e.assets) put(a);
    if (e.chapters) {
      for (const auto& c : *e.chapters) {
        if (c.assets) for (const auto& a : *c.assets) put(a);
      }
    }
  }
  // Runs after the collecting pass has ended, since a chapter's own file may be listed among the
  // assets of a later chapter or episode.
  for (const auto& e : *episodes) {
    if (!e.chapters) continue;
    for (const auto& c : *e.chapters) {
      remove(c.canvas);
      remove(c.path);
    }
  }
  std::vector<ManifestAsset> out;
  for (auto& a : ordered) {
    if (a) out.push_back(std::move(*a));
  }
  return out;
}

}  // namespace Scenara::Player::DramaApp
