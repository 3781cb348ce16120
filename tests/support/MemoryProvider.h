#pragma once
// A resource provider over bytes held in memory, for tests: it answers loads from `files` (and
// local paths from `localPaths`), records every name a load asks for, and can hold its answers
// back until the test runs them, or lend each result in a longer array that the receiver must
// dispose of (as the providers that pool their reads do). Main thread, like providers.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"

namespace Scenara::Testing {

class MemoryProvider : public Player::ResourceProvider {
 public:
  std::map<std::string, Player::Bytes> files;
  std::map<std::string, std::string> localPaths;
  std::vector<std::string> loads;  // every name a load asked for, in order
  // Answers wait in `pending` until RunDeferred.
  bool deferred = false;
  std::vector<std::function<void()>> pending;
  // With `lend` (or either size above 0) the sized form lends each result in an array of at least
  // `lendAtLeast` bytes and `lendPadding` more than the result, filled after it; each dispose
  // counts in `disposed`.
  bool lend = false;
  size_t lendAtLeast = 0;
  size_t lendPadding = 0;
  int disposed = 0;

  void LoadDataImplementation(const std::string& name, Player::DataLoadedCallback onLoaded) override;
  void LoadDataImplementation(const std::string& name, Player::SizedDataLoadedCallback onLoaded) override;
  bool TryGetLocalPathImplementation(const std::string& name, std::optional<std::string>& path) override;
  // The names of `files` below the folder (with it, or without it).
  bool ListImplementation(const std::string& subPath, Player::ListReadyCallback onReady) override;

  // Runs the answers held back so far (not those that they start).
  void RunDeferred();

 private:
  bool Lends() const { return lend || lendAtLeast > 0 || lendPadding > 0; }
  void Answer(std::function<void()> answer);
};

inline Player::Bytes ToBytes(const std::string& s) { return Player::Bytes(s.begin(), s.end()); }

}  // namespace Scenara::Testing
