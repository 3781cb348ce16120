#pragma once
// The story index: episodes and, per episode, the chapters with the resource paths of their files
// (namespace Scenara.Player.Drama). Data files may also name these classes
// "Scenara.Player.DramaApp.Drama", "+Episode" and "+Chapter"; the story data loader maps them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/data/Command.h"
#include "player/serialization/Record.h"
#include "player/serialization/TypeKind.h"

namespace Scenara::Player::Drama {

class DramaData : public Record {
  SCENARA_RECORD(DramaData)
 public:
  enum class Orientation : int32_t { Portrait = 0, Landscape = 1 };
  class Episode;
  class Chapter;

  std::optional<std::string> id = Command::DefaultId();
  std::optional<std::string> package;  // content package name; names the local resource cache
  std::optional<std::string> lang;
  std::optional<std::string> defaultPlayerName;
  Orientation orientation = Orientation::Portrait;
  std::optional<std::vector<std::shared_ptr<Episode>>> episodes;  // an array in the stored form
};

// Stored as "Scenara.Player.Drama.DramaData+Episode".
class DramaData::Episode : public Record {
  SCENARA_RECORD(Episode)
 public:
  std::optional<std::string> id = Command::DefaultId();
  std::optional<std::string> name;       // the episode's title
  std::optional<std::string> thumbnail;  // resource name of its picture
  std::optional<std::vector<std::shared_ptr<DramaData::Chapter>>> chapters;  // an array
};

// A chapter entry of the index (not the script's Chapter). Stored as
// "Scenara.Player.Drama.DramaData+Chapter".
class DramaData::Chapter : public Record {
  SCENARA_RECORD(Chapter)
 public:
  std::optional<std::string> id = Command::DefaultId();
  std::optional<std::string> path;  // resource path of the chapter script
  // Module class name to the resource path of that module's data file ("Scene2D" for the scene).
  std::optional<std::map<std::string, std::optional<std::string>>> modules;
  std::optional<std::vector<std::optional<std::string>>> assets;  // resources to download first (an array)
};

}  // namespace Scenara::Player::Drama

namespace Scenara::Player {
template <> struct EnumTraits<Drama::DramaData::Orientation> { static const EnumInfo& Info(); };
}  // namespace Scenara::Player
