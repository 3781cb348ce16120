#pragma once
// Scene object and camera commands (namespace Scenara.Player.Commands.Scene2D). Positions are in
// units of the scene's width and height; times in seconds.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/Command.h"
#include "player/data/EaseType.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player::Commands::Scene2D {

// Texts in lists and maps may be absent, which differs from empty.
using TextList = std::optional<std::vector<std::optional<std::string>>>;
using TextMap = std::optional<std::map<std::string, std::optional<std::string>>>;

// Places a new object `objectID` built from the node description `descriptionID`; with a
// non-empty `condition` only when it holds at that moment.
class AddObject : public Command {
  SCENARA_RECORD(AddObject)
 public:
  std::optional<std::string> objectID;
  std::optional<std::string> descriptionID;
  std::optional<std::string> condition;
};

class RemoveObject : public Command {
  SCENARA_RECORD(RemoveObject)
 public:
  std::optional<std::string> objectID;
};

// A move over `time` seconds with the given easing.
class MoveObject : public Command {
  SCENARA_RECORD(MoveObject)
 public:
  std::optional<std::string> objectID;
  float time = 0;
  EaseType easing = EaseType::Linear;

 protected:
  MoveObject() = default;
};

class MoveObjectXY : public MoveObject {
  SCENARA_RECORD(MoveObjectXY)
 public:
  float x = 0;
  float y = 0;
  float scale = 1;
};

// Move to an anchor of another object.
class MoveObjectID : public MoveObject {
  SCENARA_RECORD(MoveObjectID)
 public:
  std::optional<std::string> targetID;
  std::optional<std::string> anchor;
};

// Keep the object on an anchor of another object.
class FollowObject : public Command {
  SCENARA_RECORD(FollowObject)
 public:
  std::optional<std::string> objectID;
  std::optional<std::string> targetID;
  std::optional<std::string> anchor;
  float time = 0;
};

class AnimateObject : public Command {
  SCENARA_RECORD(AnimateObject)
 public:
  std::optional<std::string> objectID;
  std::optional<std::string> animation;
  float time = 0;
};

class SetObjectVars : public Command {
  SCENARA_RECORD(SetObjectVars)
 public:
  std::optional<std::string> objectID;
  TextMap variables = std::map<std::string, std::optional<std::string>>{};
};

class SetObjectColor : public Command {
  SCENARA_RECORD(SetObjectColor)
 public:
  std::optional<std::string> objectID;
  float r = 1;
  float g = 1;
  float b = 1;
  float saturation = 1;
  float time = 0;
};

class FlipObject : public Command {
  SCENARA_RECORD(FlipObject)
 public:
  std::optional<std::string> objectID;
};

class PushObjectFront : public Command {
  SCENARA_RECORD(PushObjectFront)
 public:
  std::optional<std::string> objectID;
};

// An appearing (or, with `outTransition`, disappearing) transition of one object. The old kinds
// FadeIn and FadeOut are rewritten by LegacyFix.
class ObjectTransition : public Command, public LegacyCommand {
  SCENARA_RECORD(ObjectTransition)
 public:
  enum class Type : int32_t {
    FadeIn = 0,
    FadeOut = 1,
    Fade = 2,
    Blur = 3,
    Flip = 4,
    PopBottom = 5,
    PopLeft = 6,
    PopRight = 7,
    WipeBottom = 8,
    WipeLeft = 9,
    WipeRight = 10,
  };

  std::optional<std::string> objectID;
  float time = 0;
  Type type = Type::Fade;
  bool outTransition = false;

  // FadeIn becomes Fade; FadeOut becomes Fade with outTransition set; others stay. Returns this
  // command.
  std::shared_ptr<Command> LegacyFix() override;
};

// No module accepts it; it only marks a jump target by its id.
class SetObjectClickable : public Command {
  SCENARA_RECORD(SetObjectClickable)
 public:
  std::optional<std::string> objectID;
  std::optional<std::string> nextID;
};

class MoveCamera : public Command {
  SCENARA_RECORD(MoveCamera)
 public:
  float time = 0;
  EaseType easing = EaseType::Linear;

 protected:
  MoveCamera() = default;
};

class MoveCameraXY : public MoveCamera {
  SCENARA_RECORD(MoveCameraXY)
 public:
  float x = 0;
  float y = 0;
  float scale = 1;
};

class MoveCameraID : public MoveCamera {
  SCENARA_RECORD(MoveCameraID)
 public:
  std::optional<std::string> targetID;
  std::optional<std::string> anchor;
};

class MoveCameraIDS : public MoveCameraID {
  SCENARA_RECORD(MoveCameraIDS)
 public:
  float scale = 1;
};

class CameraFollow : public Command {
  SCENARA_RECORD(CameraFollow)
 public:
  std::optional<std::string> targetID;
  std::optional<std::string> anchor;
  float time = 0;
};

// Shakes the named layers.
class ShakeCamera : public Command {
  SCENARA_RECORD(ShakeCamera)
 public:
  TextList layers;
  float amountX = 0;
  float amountY = 0;
  float time = 0;
};

// Tints the named layers.
class CameraColor : public Command {
  SCENARA_RECORD(CameraColor)
 public:
  TextList layers;
  float r = 1;
  float g = 1;
  float b = 1;
  float saturation = 1;
  float time = 0;
};

// Plays a particle emitter from a bundle and atlas on a layer.
class Particles : public Command {
  SCENARA_RECORD(Particles)
 public:
  std::optional<std::string> path;
  std::optional<std::string> atlasPath;
  std::optional<std::string> emitter;
  std::optional<std::string> layer;
  float x = 0;
  float y = 0;
  float scale = 1;
  float rotation = 0;
};

// Plays a video on a layer.
class Video : public Command {
  SCENARA_RECORD(Video)
 public:
  std::optional<std::string> path;
  std::optional<std::string> layer;
};

}  // namespace Scenara::Player::Commands::Scene2D

namespace Scenara::Player {
template <> struct EnumTraits<Commands::Scene2D::ObjectTransition::Type> { static const EnumInfo& Info(); };
}  // namespace Scenara::Player
