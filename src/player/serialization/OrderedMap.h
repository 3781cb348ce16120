#pragma once
// OrderedMap<K, V>: a map that keeps its entries in the order they were added, for record members
// whose meaning depends on the stored order (candidates tried first to last). The serializer reads
// and writes it as the same dictionary as std::map (the bytes do not change); only the order in
// which the entries come back differs: stored order instead of key order. A key added again keeps
// its first place and takes the new value, as a dictionary read does.
//
// Lookups are linear: it is meant for the small maps of descriptions, which are walked in order
// rather than searched. Not thread-safe; owned by its record.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Scenara::Player {

template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) insert_or_assign(key, value);
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  void reserve(size_t n) { entries_.reserve(n); }

  iterator find(const K& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  const_iterator find(const K& key) const {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  bool contains(const K& key) const { return find(key) != end(); }
  size_t count(const K& key) const { return contains(key) ? 1 : 0; }

  const V& at(const K& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("OrderedMap::at: no such key");
    return it->second;
  }
  // The value of the key, added last (default-made) when the map lacks it.
  V& operator[](const K& key) {
    auto it = find(key);
    if (it != end()) return it->second;
    return entries_.emplace_back(key, V{}).second;
  }
  // A new key goes last; a key already there keeps its place and takes the value.
  std::pair<iterator, bool> insert_or_assign(K key, V value) {
    auto it = find(key);
    if (it != end()) {
      it->second = std::move(value);
      return {it, false};
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return {entries_.end() - 1, true};
  }
  // Appends a key known to be new (the reader, which checks for repeats itself).
  void AppendNew(K key, V value) { entries_.emplace_back(std::move(key), std::move(value)); }
  V& ValueAt(size_t index) { return entries_[index].second; }

  bool operator==(const OrderedMap&) const = default;

 private:
  std::vector<value_type> entries_;
};

}  // namespace Scenara::Player
