#pragma once
// Fake resource kinds for resource-set tests: values are strings; loads answer at once, later on
// demand, twice, never, or throw.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "content/TypedResource.h"

namespace Scenara::Player::Testing {

struct FakeLog {
  std::vector<std::string> loads;
  std::vector<std::string> unloads;
  std::vector<std::function<void()>> deferred;  // answers of Deferred resources
};

inline FakeLog& Fakes() {
  static FakeLog log;
  return log;
}

inline std::string Join(const std::vector<std::string>& paths) {
  std::string s;
  for (const auto& p : paths) s += (s.empty() ? "" : "+") + p;
  return s;
}

// Reads the text of its first path through the current resource provider.
class TextResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    Fakes().loads.push_back(Join(paths));
    ResourceProvider::LoadText(paths.empty() ? std::string() : paths[0],
                               [this, onComplete](std::optional<std::string> text) {
                                 if (text) Value = std::make_shared<std::string>(*text);
                                 onComplete();
                               });
  }
  void Unload() override {
    Fakes().unloads.push_back(Value ? *Value : std::string("<none>"));
    Value.reset();
  }
};

// Another kind with the same value type.
class OtherTextResource : public TextResource {};

// Answers only when the test runs Fakes().deferred.
class DeferredResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    Fakes().loads.push_back(Join(paths));
    std::string value = Join(paths);
    Fakes().deferred.push_back([this, value, onComplete] {
      Value = std::make_shared<std::string>(value);
      onComplete();
    });
  }
  void Unload() override { Value.reset(); }
};

class DoubleReportResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    Value = std::make_shared<std::string>(Join(paths));
    onComplete();
    onComplete();
  }
  void Unload() override { Value.reset(); }
};

class NeverReportResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>&, std::function<void()>) override {}
  void Unload() override {}
};

class ThrowingResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>&, std::function<void()>) override {
    throw std::runtime_error("corrupt entry");
  }
  void Unload() override {}
};

// A provider over an in-memory map; optionally lends every result in a larger pooled array.
class MapProvider : public ResourceProvider {
 public:
  std::map<std::string, Bytes> files;
  size_t poolSize = 0;  // > 0: lend results in an array of this size, with a dispose
  int disposed = 0;
  Bytes pool;

  void LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) override {
    auto it = files.find(name);
    if (it == files.end()) return onLoaded(std::nullopt);
    onLoaded(it->second);
  }
  void LoadDataImplementation(const std::string& name, SizedDataLoadedCallback onLoaded) override {
    if (poolSize == 0) return ResourceProvider::LoadDataImplementation(name, std::move(onLoaded));
    auto it = files.find(name);
    if (it == files.end()) return onLoaded(nullptr, 0, nullptr);
    pool.assign(std::max(poolSize, it->second.size()), 0xAA);
    std::copy(it->second.begin(), it->second.end(), pool.begin());
    onLoaded(&pool, it->second.size(), [this] { ++disposed; });
  }
  bool ListImplementation(const std::string& subPath, ListReadyCallback onReady) override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      if (name.rfind(subPath, 0) == 0) names.push_back(name.substr(subPath.size()));
    }
    onReady(std::move(names));
    return true;
  }
};

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace Scenara::Player::Testing
