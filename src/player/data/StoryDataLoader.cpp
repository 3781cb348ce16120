/*
 * Fetches story files through the resource provider and rebuilds them as records. Each public load
 * hands Load a parse function and a callback that casts the result to the wanted class; the
 * parsing ends in ParseAs, which runs the typed reader with a factory for class names. Nothing is
 * kept between calls, and a failure reaches the caller as a null record.
 */
#include "player/data/StoryDataLoader.h"

#include <algorithm>

#include "content/ResourceProvider.h"
#include "runtime/core/Log.h"
#include "player/data/DramaData.h"
#include "player/data/StoryDataTypes.h"

namespace Scenara::Player {

namespace {

constexpr std::string_view kCommandsPrefix = "Scenara.Player.Commands.";

DeserializeOptions QuietOptions(StoryDataLoader::TypeFactory factory) {
  DeserializeOptions options;
  options.typeFactory = std::move(factory);
  // Reader messages are not shown to the user; keep them for debugging.
  options.onError = [](const std::string& message) { Runtime::Log::Debug("story data: " + message); };
  return options;
}

std::shared_ptr<Record> ParseAs(const uint8_t* data, size_t size, const StoryDataLoader::TypeFactory& factory,
                                const TypeKind& target) {
  if (!data) return nullptr;
  auto root = BinarySerializer::DeserializeTyped(std::span<const uint8_t>(data, size), QuietOptions(factory), target);
  if (!root) return nullptr;
  // Get answers with a pointer, which is null when the root is not a record; that case too ends as
  // a null result.
  auto* record = root->Get<std::shared_ptr<Record>>();
  return record ? *record : nullptr;
}

// Fetches the bytes, parses them, releases the provider's buffer, then calls back exactly once.
void Load(const std::string& path, std::function<std::shared_ptr<Record>(const uint8_t*, size_t)> parse,
          std::function<void(std::shared_ptr<Record>)> onResult) {
  // Copies onResult, because the completion handler below keeps finish and may run after Load has
  // returned.
  auto finish = [onResult](std::shared_ptr<Record> result) {
    if (onResult) onResult(std::move(result));
  };
  // Here the callback runs at once, before Load returns, so callers must be ready for a result
  // during their own call.
  if (path.empty() || !ResourceProvider::provider) {
    finish(nullptr);
    return;
  }
  ResourceProvider::LoadData(
      path, SizedDataLoadedCallback([parse = std::move(parse), finish](Bytes* data, size_t size,
                                                                     std::function<void()> dispose) {
        std::shared_ptr<Record> result;
        try {
          // Only the first `size` bytes are the resource; the buffer may be longer.
          if (data) result = parse(data->data(), std::min(size, data->size()));
        } catch (const std::exception& e) {
          Runtime::Log::Warning(std::string("story data: unable to parse: ") + e.what());
          result = nullptr;
        }
        // Parsing reads straight from the provider's buffer, so the release has to come after it.
        // The catch above lets a parse that throws a std::exception still reach this line and the
        // callback.
        if (dispose) dispose();
        finish(std::move(result));
      }));
}

}  // namespace

std::shared_ptr<Record> StoryDataLoader::ChapterTypeFactory(const std::string& fullName) {
  if (fullName == "Scenara.Player.DramaApp.Drama") return std::make_shared<Drama::DramaData>();
  if (fullName == "Scenara.Player.DramaApp.Drama+Episode") return std::make_shared<Drama::DramaData::Episode>();
  if (fullName == "Scenara.Player.DramaApp.Drama+Chapter") return std::make_shared<Drama::DramaData::Chapter>();
  // The prefix ends in a dot, so "Scenara.Player.Commands.Foo" gives a MissingCommand, while
  // "Scenara.Player.Commands" alone is too short to match and gives null.
  if (fullName.compare(0, kCommandsPrefix.size(), kCommandsPrefix) == 0) return std::make_shared<MissingCommand>();
  return nullptr;
}

std::shared_ptr<Record> StoryDataLoader::Scene2DTypeFactory(const std::string& fullName) {
  if (fullName == "Scenara.Player.DramaApp.Scene2DData") return std::make_shared<Drama::Scene2DData>();
  return nullptr;
}

std::shared_ptr<Chapter> StoryDataLoader::ParseChapter(const uint8_t* data, size_t size) {
  // The cast gives null when the file's root is a record of some other class.
  return std::dynamic_pointer_cast<Chapter>(ParseAs(data, size, &ChapterTypeFactory, Chapter::StaticType().Kind()));
}

std::shared_ptr<Drama::Scene2DData> StoryDataLoader::ParseScene2DData(const uint8_t* data, size_t size) {
  return std::dynamic_pointer_cast<Drama::Scene2DData>(
      ParseAs(data, size, &Scene2DTypeFactory, Drama::Scene2DData::StaticType().Kind()));
}

void StoryDataLoader::LoadChapter(const std::string& path, std::function<void(std::shared_ptr<Chapter>)> onResult) {
  Load(path, [](const uint8_t* d, size_t n) -> std::shared_ptr<Record> { return ParseChapter(d, n); },
       [onResult = std::move(onResult)](std::shared_ptr<Record> r) {
         if (onResult) onResult(std::dynamic_pointer_cast<Chapter>(r));
       });
}

void StoryDataLoader::LoadScene2DData(const std::string& path,
                                      std::function<void(std::shared_ptr<Drama::Scene2DData>)> onResult) {
  Load(path, [](const uint8_t* d, size_t n) -> std::shared_ptr<Record> { return ParseScene2DData(d, n); },
       [onResult = std::move(onResult)](std::shared_ptr<Record> r) {
         if (onResult) onResult(std::dynamic_pointer_cast<Drama::Scene2DData>(r));
       });
}

void StoryDataLoader::ReadBinImpl(const std::string& path, TypeFactory factory, const TypeKind& target,
                                  std::function<void(std::shared_ptr<Record>)> onResult) {
  // The parse function may run after this method has returned, so it keeps the address of the
  // target; the TypeKind passed in must outlive the load.
  const TypeKind* kind = &target;
  Load(path,
       [factory = std::move(factory), kind](const uint8_t* d, size_t n) { return ParseAs(d, n, factory, *kind); },
       std::move(onResult));
}

}  // namespace Scenara::Player
