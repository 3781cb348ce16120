#pragma once
// Keys of resource entries: the paths joined with "@", without escaping (a single path that itself
// contains "@" and the two paths that join to it give the same key). An empty array gives the
// empty key, which sets ignore.
#include <string>
#include <vector>

namespace Scenara::Player {

inline std::string ResourceKeyOf(const std::vector<std::string>& paths) {
  std::string key;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) key += '@';
    key += paths[i];
  }
  return key;
}

// path followed by the elements of parts; the one-element array {path} when parts is empty.
inline std::vector<std::string> CombineResourcePaths(const std::string& path,
                                                     const std::vector<std::string>& parts) {
  std::vector<std::string> all;
  all.reserve(parts.size() + 1);
  all.push_back(path);
  all.insert(all.end(), parts.begin(), parts.end());
  return all;
}

}  // namespace Scenara::Player
