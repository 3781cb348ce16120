#pragma once
// Optional companion of IEngineModule, not called by the engine: captures a module's restorable
// state and puts a captured state back (an absent state is ignored). Each module defines its own
// ModuleState subclass.
#include <memory>

namespace Scenara::Player {

class ModuleState {
 public:
  virtual ~ModuleState() = default;

 protected:
  ModuleState() = default;
};

class IModuleStateHolder {
 public:
  virtual ~IModuleStateHolder() = default;
  virtual std::shared_ptr<ModuleState> GetState() = 0;
  virtual void SetState(const std::shared_ptr<ModuleState>& state) = 0;
};

}  // namespace Scenara::Player
