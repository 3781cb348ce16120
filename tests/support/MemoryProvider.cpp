/*
 * Serves loads from a map and passes each answer through one gate, which runs it at once or queues
 * it until RunDeferred. What an answer delivers is fixed when the load is made, so later changes
 * to the map do not reach answers already waiting.
 */
#include "support/MemoryProvider.h"

#include <algorithm>
#include <memory>

namespace Scenara::Testing {

void MemoryProvider::Answer(std::function<void()> answer) {
  if (deferred) {
    pending.push_back(std::move(answer));
  } else {
    answer();
  }
}

void MemoryProvider::LoadDataImplementation(const std::string& name, Player::DataLoadedCallback onLoaded) {
  loads.push_back(name);
  std::optional<Player::Bytes> bytes;
  if (auto it = files.find(name); it != files.end()) bytes = it->second;
  Answer([onLoaded = std::move(onLoaded), bytes = std::move(bytes)] {
    if (onLoaded) onLoaded(bytes);
  });
}

void MemoryProvider::LoadDataImplementation(const std::string& name, Player::SizedDataLoadedCallback onLoaded) {
  if (!Lends()) return ResourceProvider::LoadDataImplementation(name, std::move(onLoaded));
  loads.push_back(name);
  std::shared_ptr<Player::Bytes> lent;
  size_t size = 0;
  if (auto it = files.find(name); it != files.end()) {
    size = it->second.size();
    // With 10 bytes, lendPadding 6 and lendAtLeast 0 the array has 16 bytes, the last six 0xAA; a
    // receiver that goes by the array's length instead of `size` picks up that filler.
    lent = std::make_shared<Player::Bytes>(std::max(lendAtLeast, size + lendPadding), 0xAA);
    std::copy(it->second.begin(), it->second.end(), lent->begin());
  }
  Answer([this, onLoaded = std::move(onLoaded), lent, size] {
    if (!onLoaded) return;
    if (!lent) return onLoaded(nullptr, 0, nullptr);
    // The dispose callback shares ownership of the array and counts on this provider, which must
    // therefore outlive it.
    onLoaded(lent.get(), size, [this, lent] { ++disposed; });
  });
}

bool MemoryProvider::TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) {
  auto it = localPaths.find(name);
  if (it == localPaths.end()) {
    path.reset();
    return false;
  }
  path = it->second;
  return true;
}

bool MemoryProvider::ListImplementation(const std::string& subPath, Player::ListReadyCallback onReady) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    // A match must start at the name's beginning: "a/" lists "a/b" as "b".
    if (name.rfind(subPath, 0) == 0) names.push_back(name.substr(subPath.size()));
  }
  onReady(std::move(names));
  return true;
}

void MemoryProvider::RunDeferred() {
  auto run = std::move(pending);
  pending.clear();
  for (auto& answer : run) answer();
}

}  // namespace Scenara::Testing
