#pragma once
// Fake resource kinds for resource-set tests: values are strings; loads answer at once, twice,
// never, or throw; those that answer later on demand, and the provider in memory, come from
// tests/support.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/ResourceProvider.h"
#include "content/TypedResource.h"
#include "support/LoadRecorder.h"
#include "support/MemoryProvider.h"

namespace Scenara::Player::Testing {

using Scenara::Testing::HeldResource;
using Scenara::Testing::JoinPaths;
using Scenara::Testing::MemoryProvider;
using Scenara::Testing::RecordedLoads;
using Scenara::Testing::ToBytes;

// Reads the text of its first path through the current resource provider.
class TextResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    RecordedLoads().loads.push_back(JoinPaths(paths));
    ResourceProvider::LoadText(paths.empty() ? std::string() : paths[0],
                               [this, onComplete](std::optional<std::string> text) {
                                 if (text) Value = std::make_shared<std::string>(*text);
                                 onComplete();
                               });
  }
  void Unload() override {
    RecordedLoads().unloads.push_back(Value ? *Value : std::string("<none>"));
    Value.reset();
  }
};

// Another kind with the same value type.
class OtherTextResource : public TextResource {};

class DoubleReportResource : public TypedResource<std::string> {
 public:
  void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override {
    Value = std::make_shared<std::string>(JoinPaths(paths));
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

}  // namespace Scenara::Player::Testing
