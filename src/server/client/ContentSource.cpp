/*
 * Fetches content files over HTTP on behalf of a resource provider. The constructor indexes the
 * entries by normalized name, and a load normalizes the requested name the same way before looking
 * it up. A hit starts a coroutine that sends the request, polls the exchange until the answer
 * arrives and passes the bytes to the callback. The callback gets none for an unknown name, an
 * entry without a URL, or a download whose attempts are used up.
 */
#include "server/client/ContentSource.h"

#include <algorithm>
#include <cctype>

#include "content/ContentDigest.h"
#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"

namespace Scenara::Player::DramaApp {
namespace {

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references would dangle at the first suspension.
Runtime::Routine Download(std::shared_ptr<IHttpExchange> exchange, ContentEntry entry, DataLoadedCallback onLoaded) {
  // Attempt 0 is the first try, so 4 retries make at most 5 requests, sent without a pause between
  // them.
  for (int attempt = 0; attempt <= UrlContentProvider::kDownloadRetries; ++attempt) {
    HttpExchangeRequest request;
    request.method = "GET";
    request.url = entry.url;
    request.followRedirects = true;
    // S3 customer-key encryption wants the key in Base64 together with the Base64 MD5 of the raw
    // key, so the digest is taken before encoding.
    if (!entry.key.empty()) {
      request.headers.push_back({"x-amz-server-side-encryption-customer-algorithm", "AES256"});
      request.headers.push_back({"x-amz-server-side-encryption-customer-key",
                                 ContentDigest::Base64(entry.key)});
      request.headers.push_back(
          {"x-amz-server-side-encryption-customer-key-MD5", ContentDigest::Base64(ContentDigest::Md5(entry.key))});
    }
    auto result = std::make_shared<HttpExchangeResult>();
    auto done = std::make_shared<bool>(false);
    exchange->Send(std::move(request), [result, done](HttpExchangeResult r) {
      *result = std::move(r);
      *done = true;
    });
    IHttpExchange* polled = exchange.get();
    bool* finished = done.get();
    auto arrived = [polled, finished] {
      if (!*finished) polled->Poll();
      return *finished;
    };
    co_await Runtime::WaitUntilArrived(arrived);
    if (result->ok && result->status < 300 && result->body.size() <= UrlContentProvider::kMaxFileBytes) {
      // A reply without the hash header is accepted unchecked; a mismatch counts as a failed
      // attempt and is retried.
      auto check = result->headers.Get("x-amz-meta-customhash");
      if (!check || *check == ContentDigest::Md5Hex(std::span(reinterpret_cast<const uint8_t*>(result->body.data()), result->body.size()))) {
        onLoaded(Bytes(result->body.begin(), result->body.end()));
        co_return;
      }
      Runtime::Log::Warning("Content download: the hash of " + entry.path + " does not match");
    } else {
      Runtime::Log::Warning("Content download of " + entry.path + " failed: " +
                            (result->error.empty() ? "HTTP status " + std::to_string(result->status) : result->error));
    }
  }
  onLoaded(std::nullopt);
}

}  // namespace

UrlContentProvider::UrlContentProvider(std::vector<ContentEntry> entries, std::shared_ptr<IHttpExchange> exchange)
    : exchange_(exchange ? std::move(exchange) : std::make_shared<CurlHttpExchange>()) {
  for (auto& e : entries) {
    if (e.path.empty()) continue;
    std::string key = NormalizeName(e.path);
    // Names that normalize alike, such as "A\B.txt" and "a/b.txt", share one slot, and the last
    // entry wins.
    entries_[key] = std::move(e);
  }
}

std::string UrlContentProvider::NormalizeName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '\\') c = '/';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

void UrlContentProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  auto it = entries_.find(NormalizeName(name));
  if (it == entries_.end() || it->second.url.empty()) {
    onLoaded(std::nullopt);
    return;
  }
  auto handle = Runtime::RoutineRunner::Start(Download(exchange_, it->second, std::move(onLoaded)));
  (void)handle;
}

ContentProviderFactory UrlContentProvider::Factory(std::shared_ptr<IHttpExchange> exchange) {
  // Created once here, so the providers made by this factory share one exchange.
  if (!exchange) exchange = std::make_shared<CurlHttpExchange>();
  return [exchange](std::vector<ContentEntry> entries) -> std::shared_ptr<ResourceProvider> {
    return std::make_shared<UrlContentProvider>(std::move(entries), exchange);
  };
}

}  // namespace Scenara::Player::DramaApp
