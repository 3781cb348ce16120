/*
 * Routes content requests to the current provider, or to one passed in, and adapts between two
 * callback forms: a byte array the receiver owns, and a lent array with a valid size and an
 * optional dispose function. Data and text loads both funnel into the sized LoadData overload,
 * which answers none for a missing provider or empty name and otherwise calls the virtual
 * LoadDataImplementation. A lent array has to be copied or decoded before its dispose function
 * runs. Listing and path lookup go straight to the current provider, with base versions that
 * report none.
 */
#include "content/ResourceProvider.h"

#include <algorithm>
#include <utility>

#include "content/detail/TextDecoding.h"

namespace Scenara::Player {

// Fallback built on the byte-array overload. The array lives only in the callback's parameter, so
// the pointer is valid only while onLoaded runs; the empty dispose function tells the receiver
// nothing has to be given back.
void ResourceProvider::LoadDataImplementation(const std::string& name, SizedDataLoadedCallback onLoaded) {
  LoadDataImplementation(name, DataLoadedCallback([onLoaded = std::move(onLoaded)](std::optional<Bytes> bytes) {
    if (!onLoaded) return;
    if (!bytes) {
      onLoaded(nullptr, 0, nullptr);
      return;
    }
    const size_t size = bytes->size();
    onLoaded(&*bytes, size, nullptr);
  }));
}

bool ResourceProvider::ListImplementation(const std::string&, ListReadyCallback onReady) {
  if (onReady) onReady(std::nullopt);
  return false;
}

bool ResourceProvider::TryGetLocalPathImplementation(const std::string&, std::optional<std::string>& path) {
  path.reset();
  return false;
}

void ResourceProvider::LoadData(const std::string& name, DataLoadedCallback onLoaded) {
  LoadData(provider, name, std::move(onLoaded));
}

void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                                DataLoadedCallback onLoaded) {
  LoadData(from, name, SizedDataLoadedCallback([onLoaded = std::move(onLoaded)](Bytes* data, size_t size,
                                                                               std::function<void()> dispose) {
    if (data == nullptr) {
      if (dispose) dispose();
      if (onLoaded) onLoaded(std::nullopt);
      return;
    }
    // Both conditions matter: a dispose function means the array belongs to someone else, and a
    // larger array holds bytes past the valid size. For a 1048576-byte array with size 300, the
    // code below copies just the first 300 bytes.
    if (data->size() == size && !dispose) {
      // Not a lent buffer: the receiver may take it.
      if (onLoaded) onLoaded(std::move(*data));
      return;
    }
    const size_t valid = std::min(size, data->size());
    Bytes copy(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(valid));
    // Only after the copy, since the lender may reuse the array once it is given back.
    if (dispose) dispose();
    if (onLoaded) onLoaded(std::move(copy));
  }));
}

void ResourceProvider::LoadData(const std::string& name, SizedDataLoadedCallback onLoaded) {
  LoadData(provider, name, std::move(onLoaded));
}

void ResourceProvider::LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                                SizedDataLoadedCallback onLoaded) {
  if (!from || name.empty()) {
    if (onLoaded) onLoaded(nullptr, 0, nullptr);
    return;
  }
  // Keep the provider alive until it has answered, even if it is replaced meanwhile.
  std::shared_ptr<ResourceProvider> keep = from;
  // The callback holds its own reference because the answer may come after this function has
  // returned.
  from->LoadDataImplementation(
      name, SizedDataLoadedCallback([keep, onLoaded = std::move(onLoaded)](Bytes* data, size_t size,
                                                                           std::function<void()> dispose) {
        if (onLoaded) {
          onLoaded(data, data == nullptr ? 0 : size, std::move(dispose));
        } else if (dispose) {
          // With no receiver, a lent buffer must still go back to its lender.
          dispose();
        }
      }));
}

void ResourceProvider::LoadText(const std::string& name, TextLoadedCallback onLoaded) {
  LoadText(provider, name, std::move(onLoaded));
}

void ResourceProvider::LoadText(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                                TextLoadedCallback onLoaded) {
  LoadData(from, name, SizedDataLoadedCallback([onLoaded = std::move(onLoaded)](Bytes* data, size_t size,
                                                                               std::function<void()> dispose) {
    // Decoding yields a separate string, so the buffer can be returned before the receiver runs.
    std::optional<std::string> text = DecodeText(data, size);
    if (dispose) dispose();
    if (onLoaded) onLoaded(std::move(text));
  }));
}

// "a" or "a/" with "b" gives "a/b"; "/b" stays "/b" whatever the subPath.
std::string ResourceProvider::JoinPath(const std::string& subPath, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (subPath.empty()) return name;
  if (subPath.back() == '/') return subPath + name;
  return subPath + "/" + name;
}

bool ResourceProvider::List(const std::string& subPath, ListReadyCallback onReady, bool prefixWithSubPath) {
  std::shared_ptr<ResourceProvider> current = provider;
  if (!current) {
    if (onReady) onReady(std::nullopt);
    return false;
  }
  if (prefixWithSubPath && !subPath.empty()) {
    return current->ListImplementation(
        subPath, ListReadyCallback([subPath, onReady = std::move(onReady)](
                                       std::optional<std::vector<std::string>> names) {
          // A none result passes through unchanged, distinct from an empty list.
          if (names) {
            for (auto& name : *names) name = JoinPath(subPath, name);
          }
          if (onReady) onReady(std::move(names));
        }));
  }
  return current->ListImplementation(subPath, std::move(onReady));
}

bool ResourceProvider::TryGetLocalPath(const std::string& name, std::optional<std::string>& path) {
  path.reset();
  std::shared_ptr<ResourceProvider> current = provider;
  if (!current || name.empty()) return false;
  return current->TryGetLocalPathImplementation(name, path);
}

// Goes by the path and not the returned bool, because a provider may return true while leaving the
// path none.
bool ResourceProvider::TryGetFilePath(const std::string& name, std::string& path) {
  std::optional<std::string> found;
  TryGetLocalPath(name, found);
  if (!found || found->empty()) {
    path.clear();
    return false;
  }
  path = std::move(*found);
  return true;
}

std::optional<std::string> ResourceProvider::DecodeText(const Bytes* data, size_t size) {
  if (data == nullptr) return std::nullopt;
  // Bounds the read by the array, even if the stated size is larger.
  const size_t n = std::min(size, data->size());
  return TextDecoding::DecodeResourceText(data->data(), n);
}

}  // namespace Scenara::Player
