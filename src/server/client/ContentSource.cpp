#include "server/client/ContentSource.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>

#include "runtime/core/Log.h"
#include "runtime/core/RoutineRunner.h"

namespace Scenara::Player::DramaApp {
namespace {

std::string Base64(const unsigned char* data, size_t size) {
  std::string out(4 * ((size + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

Runtime::Routine Download(std::shared_ptr<IHttpExchange> exchange, ContentEntry entry, DataLoadedCallback onLoaded) {
  for (int attempt = 0; attempt <= UrlContentProvider::kDownloadRetries; ++attempt) {
    HttpExchangeRequest request;
    request.method = "GET";
    request.url = entry.url;
    request.followRedirects = true;
    if (!entry.key.empty()) {
      unsigned char digest[16];
      unsigned int size = 0;
      EVP_Digest(entry.key.data(), entry.key.size(), digest, &size, EVP_md5(), nullptr);
      request.headers.push_back({"x-amz-server-side-encryption-customer-algorithm", "AES256"});
      request.headers.push_back({"x-amz-server-side-encryption-customer-key",
                                 Base64(reinterpret_cast<const unsigned char*>(entry.key.data()), entry.key.size())});
      request.headers.push_back({"x-amz-server-side-encryption-customer-key-MD5", Base64(digest, size)});
    }
    auto result = std::make_shared<HttpExchangeResult>();
    auto done = std::make_shared<bool>(false);
    exchange->Send(std::move(request), [result, done](HttpExchangeResult r) {
      *result = std::move(r);
      *done = true;
    });
    while (!*done) {
      co_await Runtime::NextFrame();
      if (!*done) exchange->Poll();
    }
    if (result->ok && result->status < 300 && result->body.size() <= UrlContentProvider::kMaxFileBytes) {
      auto check = result->headers.Get("x-amz-meta-customhash");
      if (!check || *check == UrlContentProvider::Md5Hex(result->body)) {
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

std::string UrlContentProvider::Md5Hex(const std::string& bytes) {
  unsigned char digest[16];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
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
  if (!exchange) exchange = std::make_shared<CurlHttpExchange>();
  return [exchange](std::vector<ContentEntry> entries) -> std::shared_ptr<ResourceProvider> {
    return std::make_shared<UrlContentProvider>(std::move(entries), exchange);
  };
}

}  // namespace Scenara::Player::DramaApp
