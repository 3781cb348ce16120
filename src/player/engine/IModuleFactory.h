#pragma once
// Optional companion of IEngineModule, not called by the engine: creates a second, independent
// instance of the module as a child of the given scene object.
#include <memory>

namespace Scenara::Runtime {
class Object;
}

namespace Scenara::Player {

class IEngineModule;

class IModuleFactory {
 public:
  virtual ~IModuleFactory() = default;
  virtual std::shared_ptr<IEngineModule> CreateInstance(Runtime::Object* parent) = 0;
};

}  // namespace Scenara::Player
