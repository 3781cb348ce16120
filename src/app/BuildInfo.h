#pragma once
// BuildInfo: which build is running, from the text resource "build-info" that the build writes
// beside the program (a JSON object with "buildID", "date" and "gitCommit", free text each).
// Initialize, the first start-up hook, puts the build id and the commit into the crash-report
// metadata ("buildID", "gitCommit") and writes the log line "BuildInfo: <id> commit <commit> date
// <date>". A missing or empty resource, or the JSON null, is no record: nothing is set, and an
// info line says the resource is not packaged. A text that is not such an object sets "buildID"
// to "unknown" and logs "BuildInfo: unknown". The start never stops for it. Main thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Scenara::Player::DramaApp {

struct BuildInfo {
  static constexpr const char* kResourceName = "build-info";
  // A larger resource is not read (it is no build record).
  static constexpr size_t kMaxBytes = 64 * 1024;

  std::string buildID;
  std::string date;
  std::string gitCommit;

  // Through the packaged resource (PackagedPath).
  static void Initialize();
  // Through loadText, which gives the resource's text or none when it is missing.
  static void Initialize(const std::function<std::optional<std::string>()>& loadText);

  // The record of a text: none for no record (empty, null); throws Runtime::Error when the text
  // is not a JSON object whose three fields, where present, are texts.
  static std::optional<BuildInfo> Parse(std::string_view text);
  // Where the packaged resource lies: beside the program, else in its share folder (none found:
  // the first place).
  static std::filesystem::path PackagedPath();
};

}  // namespace Scenara::Player::DramaApp
