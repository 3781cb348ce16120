#pragma once
// The content server of the provider tests: the tests' loopback HTTP server, with files added
// under their correct hash header. And the helpers of those tests: one load through a provider,
// and stepping a world while its threads answer.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "content/ContentDigest.h"
#include "content/ResourceProvider.h"
#include "runtime/core/World.h"
#include "support/LoopbackHttpServer.h"

namespace Scenara::Player::Testing {

class ContentServer : public Scenara::Testing::LoopbackHttpServer {
 public:
  // Adds a file with the correct hash header; returns its MD5 (lower-case hex).
  std::string Put(const std::string& path, const std::string& body) {
    File f;
    f.body = body;
    f.hashHeader = ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    std::string hash = *f.hashHeader;
    PutFile(path, std::move(f));
    return hash;
  }
};

// One whole-array load through a provider: whether it answered, whether before StartLoad
// returned, and the bytes as text.
struct Load {
  bool returned = false;
  bool called = false;
  bool synchronous = false;
  std::optional<std::string> bytes;
};

inline std::shared_ptr<Load> StartLoad(ResourceProvider& p, const std::string& name) {
  auto load = std::make_shared<Load>();
  p.LoadDataImplementation(name, DataLoadedCallback([load](std::optional<Bytes> bytes) {
    load->called = true;
    load->synchronous = !load->returned;
    if (bytes) load->bytes = std::string(bytes->begin(), bytes->end());
  }));
  load->returned = true;
  return load;
}

// Steps a world (with short real pauses, so the server threads run) until done() or about
// `seconds` of real time have passed; returns done().
inline bool StepUntil(Runtime::World& world, const std::function<bool()>& done, double seconds = 10.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    world.Step(1.0 / 30.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

inline void StepFrames(Runtime::World& world, int frames) {
  for (int i = 0; i < frames; ++i) {
    world.Step(1.0 / 30.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

}  // namespace Scenara::Player::Testing
