#pragma once
// A resource provider over bytes and local paths held in maps, for the asset tests. Answers at
// once, or (deferred) when the test calls RunDeferred.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"

namespace Scenara::Player::Testing {

class MemoryProvider : public ResourceProvider {
 public:
  std::map<std::string, Bytes> files;
  std::map<std::string, std::string> localPaths;
  std::vector<std::string> loads;
  bool deferred = false;
  std::vector<std::function<void()>> pending;

  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override {
    loads.push_back(name);
    std::optional<Bytes> bytes;
    if (auto it = files.find(name); it != files.end()) bytes = it->second;
    if (deferred) {
      pending.push_back([onLoaded, bytes] { onLoaded(bytes); });
    } else {
      onLoaded(bytes);
    }
  }
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override {
    auto it = localPaths.find(name);
    if (it == localPaths.end()) {
      path.reset();
      return false;
    }
    path = it->second;
    return true;
  }
  void RunDeferred() {
    auto run = std::move(pending);
    pending.clear();
    for (auto& f : run) f();
  }
};

}  // namespace Scenara::Player::Testing
