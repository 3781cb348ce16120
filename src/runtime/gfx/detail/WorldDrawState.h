#pragma once
// The drawing layer's lists of one World, kept in World::Extension so that every world has its own:
// enabled renderers and enabled cameras, each in the order they were enabled. Renderers and cameras
// add themselves in OnEnable and leave in OnDisable. Main thread.
#include <algorithm>
#include <vector>

namespace Scenara::Runtime {

class Camera;
class Renderer;

struct WorldDrawState {
  std::vector<Renderer*> renderers;
  std::vector<Camera*> cameras;

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }
};

}  // namespace Scenara::Runtime
