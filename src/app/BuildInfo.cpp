/*
 * Finds the packaged build record, checks it and passes its values to the crash metadata and the
 * log. Initialize runs ReadPackaged, or a loader given by the caller, and then Parse. Both tell
 * absence from damage: an empty optional means no record, an exception means one that cannot be
 * used, and Initialize turns either into log lines.
 */
#include "app/BuildInfo.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/CrashReportMetadata.h"
#include "runtime/core/Error.h"
#include "runtime/core/JsonNesting.h"
#include "runtime/core/Log.h"

namespace Scenara::Player::DramaApp {
namespace {
constexpr int kMaxDepth = 8;

// A missing or null field gives the empty text. A wrong type, such as a number for "buildID",
// throws and so rejects the whole record.
std::string TextField(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (!it->is_string()) throw Runtime::Error(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

std::optional<std::string> ReadPackaged() {
  const auto path = BuildInfo::PackagedPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  // Tested before the size, because file_size returns the largest value on failure, which would
  // pass for an oversized record.
  if (ec) throw Runtime::Error("cannot read " + path.string() + ": " + ec.message());
  if (size > BuildInfo::kMaxBytes) throw Runtime::Error(path.string() + " is larger than a build record");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Runtime::Error("cannot open " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

std::filesystem::path BuildInfo::PackagedPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the link the bare name is used, which is relative to the working directory.
  if (ec) return kResourceName;
  const auto beside = exe.parent_path() / kResourceName;
  const auto shared = exe.parent_path() / ".." / "share" / "scenara" / kResourceName;
  if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(shared, ec)) return shared;
  return beside;
}

std::optional<BuildInfo> BuildInfo::Parse(std::string_view text) {
  if (text.size() > kMaxBytes) throw Runtime::Error("the build record is too large");
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
  // Measured before parsing, so that the parser is not given a deeply nested text.
  if (Runtime::JsonNestingDepth(text, kMaxDepth) > kMaxDepth) throw Runtime::Error("the build record nests too deeply");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw Runtime::Error(std::string("the build record is not JSON: ") + e.what());
  }
  if (doc.is_null()) return std::nullopt;
  if (!doc.is_object()) throw Runtime::Error("the build record is not a JSON object");
  BuildInfo info;
  info.buildID = TextField(doc, "buildID");
  info.date = TextField(doc, "date");
  info.gitCommit = TextField(doc, "gitCommit");
  return info;
}

void BuildInfo::Initialize() { Initialize(ReadPackaged); }

void BuildInfo::Initialize(const std::function<std::optional<std::string>()>& loadText) {
  try {
    std::optional<std::string> text = loadText ? loadText() : std::nullopt;
    std::optional<BuildInfo> info = text ? Parse(*text) : std::nullopt;
    if (!info) {
      Runtime::Log::Info(std::string("no \"") + kResourceName + "\" record is packaged with this build");
      return;
    }
    // Reached only once the whole record has parsed, so a bad one does not leave its build id or
    // commit behind. A field left out is set as the empty text.
    Platform::CrashReportMetadata::Set("buildID", info->buildID);
    Platform::CrashReportMetadata::Set("gitCommit", info->gitCommit);
    Runtime::Log::Info("BuildInfo: " + info->buildID + " commit " + info->gitCommit + " date " + info->date);
  } catch (const std::exception& e) {
    Platform::CrashReportMetadata::Set("buildID", "unknown");
    Runtime::Log::Info("BuildInfo: unknown");
    Runtime::Log::Warning(std::string("BuildInfo: ") + e.what());
  }
}

}  // namespace Scenara::Player::DramaApp
