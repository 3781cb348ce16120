#pragma once
// ResourceProvider: the abstract source of resource bytes by relative name (chapter files, scene
// descriptions, images, audio, video, atlases, skeleton files), and the current provider through
// which every loader reads content.
//
// Ownership: the current provider belongs to the current World (each world has its own; none
// without a world) and is held as a shared_ptr; callers that cache per provider keep a weak_ptr
// and compare identity with the current one. Replacing the provider affects later calls
// only; loads already started complete on the provider that started them.
//
// Thread: main thread only. Every load and list operation calls its callback exactly once, either
// synchronously inside the call or later from a routine resumed once per frame; callers must
// handle both. No operation throws for a missing provider, an empty name or a missing resource.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/WorldService.h"

namespace Scenara::Player {

using Bytes = std::vector<uint8_t>;

// Whole-array result: the bytes of exactly the resource, owned by the receiver; none on failure.
using DataLoadedCallback = std::function<void(std::optional<Bytes> bytes)>;

// Sized result: the first `size` bytes of *data are the resource (data may be longer).
// - data == nullptr means failure (then size is 0 and dispose is empty).
// - *data is lent: valid only while the callback runs. A receiver that needs the bytes later copies
//   the first `size` bytes, except that when no dispose is given and data->size() == size the
//   array is not reused by the provider and the receiver may take it (std::move).
// - dispose, when given, is called by the receiver once it is done with data; calling it after the
//   provider already reclaimed the buffer does nothing.
using SizedDataLoadedCallback =
    std::function<void(Bytes* data, size_t size, std::function<void()> dispose)>;

// Decoded text, or none on failure.
using TextLoadedCallback = std::function<void(std::optional<std::string> text)>;

// Names below a sub path, or none when the provider cannot list.
using ListReadyCallback = std::function<void(std::optional<std::vector<std::string>> names)>;

class ResourceProvider {
 public:
  virtual ~ResourceProvider() = default;

  // The current world's provider; none until the app shell sets it. Tests swap it for a scope with
  // Runtime::ScopedOverride.
  static constexpr Runtime::WorldValue<std::shared_ptr<ResourceProvider>, "ResourceProvider::provider"> provider{};

  // --- Static operations (the only entry points callers use) ---

  // Whole-array load through the current provider / the given provider.
  static void LoadData(const std::string& name, DataLoadedCallback onLoaded);
  static void LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                       DataLoadedCallback onLoaded);
  // Sized load through the current provider / the given provider.
  static void LoadData(const std::string& name, SizedDataLoadedCallback onLoaded);
  static void LoadData(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                       SizedDataLoadedCallback onLoaded);
  // Same as the sized form with a provider (another name some callers use).
  static void LoadDataFrom(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                           SizedDataLoadedCallback onLoaded) {
    LoadData(from, name, std::move(onLoaded));
  }

  // Text load: the bytes decoded with DecodeText; none on failure.
  static void LoadText(const std::string& name, TextLoadedCallback onLoaded);
  static void LoadText(const std::shared_ptr<ResourceProvider>& from, const std::string& name,
                       TextLoadedCallback onLoaded);

  // Lists the names below subPath with the current provider. With prefixWithSubPath and a
  // non-empty subPath, each name is joined onto subPath. Returns whether the provider can list;
  // without a current provider the callback gets none and the result is false.
  static bool List(const std::string& subPath, ListReadyCallback onReady, bool prefixWithSubPath);

  // Asks the current provider for a local file path of the resource. Returns the provider's
  // answer; only the path counts (true with no path means there is no path).
  static bool TryGetLocalPath(const std::string& name, std::optional<std::string>& path);
  // Convenience form: true only when a local file path was given.
  static bool TryGetFilePath(const std::string& name, std::string& path);

  // Text decoding of the first `size` bytes of data (the smaller of size and the array length):
  // trailing zero bytes dropped; UTF-8 with or without its mark; UTF-16 big-endian with FE FF;
  // otherwise mark detection (FF FE: UTF-16 little-endian; FF FE 00 00: UTF-32 little-endian;
  // anything else UTF-8). No data gives none; all zeros give the empty text.
  static std::optional<std::string> DecodeText(const Bytes* data, size_t size);

  // Path join used by List: a rooted name (leading '/') stands alone; otherwise subPath, a '/'
  // unless subPath already ends with one, and the name.
  static std::string JoinPath(const std::string& subPath, const std::string& name);

  // --- Virtual operations (providers override) ---

  // 1. Whole-array load (always overridden).
  virtual void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) = 0;
  // 2. Sized load; the base calls operation 1 and forwards (bytes, their length, no dispose).
  virtual void LoadDataImplementation(const std::string& name, SizedDataLoadedCallback onLoaded);
  // 3. Listing; the base calls back with none and returns false.
  virtual bool ListImplementation(const std::string& subPath, ListReadyCallback onReady);
  // 4. Local path; the base sets none and returns false.
  virtual bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path);
};

}  // namespace Scenara::Player
