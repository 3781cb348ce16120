#pragma once
// Where the game-server facade reads downloaded content (the story manifest, the story data file,
// the ".remap" files of converted scripts): a resource provider made over a few content entries.
// The app passes a factory that builds its manifest resource provider; by default the facade uses
// UrlContentProvider, which fetches each file from its URL (without a disk cache), checks the
// content server's hash header and retries a failed download up to 4 times. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/ResourceProvider.h"
#include "server/client/HttpExchange.h"

namespace Scenara::Player::DramaApp {

// One file a content provider can load.
struct ContentEntry {
  std::string path;
  std::string hash;  // hex MD5 of the content
  std::string url;
  std::string key;   // customer key of the content server; may be empty
  int32_t sizeKb = 0;
};

using ContentProviderFactory = std::function<std::shared_ptr<ResourceProvider>(std::vector<ContentEntry> entries)>;

class UrlContentProvider : public ResourceProvider {
 public:
  static constexpr int kDownloadRetries = 4;
  static constexpr size_t kMaxFileBytes = 256u << 20;

  UrlContentProvider(std::vector<ContentEntry> entries, std::shared_ptr<IHttpExchange> exchange);
  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override;

  static ContentProviderFactory Factory(std::shared_ptr<IHttpExchange> exchange = nullptr);
  // Backslashes become '/', letters lower case.
  static std::string NormalizeName(const std::string& name);

 private:
  std::unordered_map<std::string, ContentEntry> entries_;
  std::shared_ptr<IHttpExchange> exchange_;
};

}  // namespace Scenara::Player::DramaApp
