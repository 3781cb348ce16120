#pragma once
// StoryDataLoader: fetches chapter scripts and scene data files through the resource provider and
// rebuilds them with the typed reader. Type names that data files may use for the story index and
// the scene data ("Scenara.Player.DramaApp.*") are mapped onto the system's classes; a command
// class that the data names under "Scenara.Player.Commands." but nobody registered becomes a
// MissingCommand (keeping its stored id and startTime), and any other unknown record an absent
// entry.
//
// Every load calls its callback exactly once, with the record or with nothing (no bytes, a damaged
// or foreign file, a root of another class, a parse failure); the provider's buffer is released
// before the callback runs. Reader messages are dropped (logged at debug level).
// Thread: main thread; the callback runs inside the provider's completion.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/data/Chapter.h"
#include "player/data/Scene2DData.h"
#include "player/serialization/BinarySerializer.h"

namespace Scenara::Player {

class StoryDataLoader {
 public:
  using TypeFactory = std::function<std::shared_ptr<Record>(const std::string& fullName)>;

  static void LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> onResult);
  static void LoadScene2DData(const std::string& path,
                              std::function<void(std::shared_ptr<Drama::Scene2DData>)> onResult);

  // data may be null (no bytes).
  static std::shared_ptr<Chapter> ParseChapter(const uint8_t* data, size_t size);
  static std::shared_ptr<Drama::Scene2DData> ParseScene2DData(const uint8_t* data, size_t size);

  // The chapter file factory: the story index names, and MissingCommand for unknown commands.
  static std::shared_ptr<Record> ChapterTypeFactory(const std::string& fullName);
  // The scene data file factory: "Scenara.Player.DramaApp.Scene2DData" only.
  static std::shared_ptr<Record> Scene2DTypeFactory(const std::string& fullName);

  // The general load of any stored record class with the caller's factory.
  template <class T>
  static void ReadBin(const std::string& path, std::function<void(std::shared_ptr<T>)> onResult, TypeFactory factory) {
    ReadBinImpl(path, std::move(factory), T::StaticType().Kind(),
                [onResult = std::move(onResult)](std::shared_ptr<Record> r) {
                  if (onResult) onResult(std::dynamic_pointer_cast<T>(r));
                });
  }

 private:
  static void ReadBinImpl(const std::string& path, TypeFactory factory, const TypeKind& target,
                          std::function<void(std::shared_ptr<Record>)> onResult);
};

}  // namespace Scenara::Player
