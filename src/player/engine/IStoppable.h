#pragma once
// Optional companion of IEngineModule: stopped at the start of every engine reset and of every
// load that runs, before any state is prepared.

namespace Scenara::Player {

class IStoppable {
 public:
  virtual ~IStoppable() = default;
  virtual void Stop() = 0;
};

}  // namespace Scenara::Player
