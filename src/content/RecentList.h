#pragma once
// RecentList<T>: a small most-recently-used cache of named values (most recent first) with a
// capacity fixed at construction; a capacity below 1 keeps every pair. Keys compare exactly
// (case-sensitive). Scene node kinds keep one per kind of parsed data. Main thread; owned by its
// user.
#include <list>
#include <string>
#include <utility>

namespace Scenara::Player {

template <class T>
class RecentList {
 public:
  explicit RecentList(int capacity) : capacity_(capacity) {}

  // The value of the key, which becomes the most recent; T{} when the key is not held.
  T Get(const std::string& key) {
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      if (it->first == key) {
        if (it != pairs_.begin()) pairs_.splice(pairs_.begin(), pairs_, it);
        return pairs_.front().second;
      }
    }
    return T{};
  }

  bool Contains(const std::string& key) const {
    for (const auto& pair : pairs_) {
      if (pair.first == key) return true;
    }
    return false;
  }

  // Stores the pair as the most recent, dropping the oldest pairs beyond the capacity.
  void Add(const std::string& key, T value) {
    for (auto it = pairs_.begin(); it != pairs_.end(); ++it) {
      if (it->first == key) {
        pairs_.erase(it);
        break;
      }
    }
    pairs_.emplace_front(key, std::move(value));
    if (capacity_ >= 1) {
      while (pairs_.size() > static_cast<size_t>(capacity_)) pairs_.pop_back();
    }
  }

  void Clear() { pairs_.clear(); }
  size_t Size() const { return pairs_.size(); }
  int Capacity() const { return capacity_; }

 private:
  int capacity_;
  std::list<std::pair<std::string, T>> pairs_;
};

}  // namespace Scenara::Player
