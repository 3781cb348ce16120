/*
 * Keeps typed values in a map in memory and mirrors them to a JSON file with one section per type.
 * The constructor fills the map through Load, the setters and deletions change it and raise
 * dirty_, and Save writes the whole map again when that flag is up. Loading leaves dirty_ down, so
 * a store that is just read never rewrites its file.
 */
#include "runtime/core/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "runtime/core/Application.h"
#include "runtime/core/Error.h"
#include "runtime/core/Log.h"
#include "runtime/core/Paths.h"

namespace Scenara::Runtime {
namespace fs = std::filesystem;
namespace {
// 16 MiB, or 16777216 bytes; a file of exactly this size is still read.
constexpr uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

// write may take fewer bytes than asked, so the loop goes on from done until all are out. A call
// interrupted by a signal (EINTR) is retried; other errors give false with errno left for the
// caller's message.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) { Load(); }

Preferences::~Preferences() {
  // A failure here can reach no caller; Save's log entry is its one trace.
  if (dirty_) Save();
}

Preferences& Preferences::Default() {
  Application* app = Application::Current();
  if (!app) throw Error("stored preferences belong to the running Application, and none runs");
  return app->GetPreferences();
}

void Preferences::Load() {
  std::error_code ec;
  // No file yet is the normal first run: the store stays empty and nothing is logged.
  if (!fs::exists(file_, ec)) return;
  auto setAside = [this](const std::string& why) {
    fs::path bad = file_;
    bad += ".bad";
    std::error_code rec;
    // An earlier ".bad" file is replaced by the rename, so just the latest rejected file is kept.
    fs::rename(file_, bad, rec);
    Log::Warning("preferences file " + file_.string() + " " + why + "; kept as " + bad.string() + " and starting empty");
  };
  uintmax_t size = fs::file_size(file_, ec);
  if (ec) {
    Log::Warning("preferences file " + file_.string() + " cannot be read: " + ec.message());
    return;
  }
  if (size > kMaxFileBytes) {
    setAside("is too large");
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions turned off, broken JSON comes back as a discarded value, tested on the next
  // line.
  nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    setAside("is not valid");
    return;
  }
  // The pointer leads into doc and is valid while doc lives. A section that is missing or not an
  // object gives null and is skipped, so the other sections still load.
  auto section = [&doc](const char* name) -> const nlohmann::json* {
    auto it = doc.find(name);
    return it != doc.end() && it->is_object() ? &*it : nullptr;
  };
  if (const auto* ints = section("ints"))
    for (auto it = ints->begin(); it != ints->end(); ++it)
      if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        // Values are read as 64 bits first, so 3000000000 fails this test and is left out instead
        // of being cut down to a wrong int.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          values_[it.key()] = static_cast<int>(v);
      }
  // Whole numbers are accepted too: 2 in this section loads as 2.0f. A key present in several
  // sections ends with the value read last, so strings win over floats and floats over ints.
  if (const auto* floats = section("floats"))
    for (auto it = floats->begin(); it != floats->end(); ++it)
      if (it->is_number()) values_[it.key()] = it->get<float>();
  if (const auto* strings = section("strings"))
    for (auto it = strings->begin(); it != strings->end(); ++it)
      if (it->is_string()) values_[it.key()] = it->get<std::string>();
}

bool Preferences::Save() {
  if (!dirty_) return true;
  nlohmann::json doc = {{"version", 1}, {"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()},
                        {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : values_) {
    // JSON has no NaN or infinity, so such floats are stored as 0; the value in memory stays as it
    // was.
    if (const int* i = std::get_if<int>(&value)) doc["ints"][key] = *i;
    else if (const float* f = std::get_if<float>(&value)) doc["floats"][key] = std::isfinite(*f) ? *f : 0.0f;
    else doc["strings"][key] = std::get<std::string>(value);
  }
  std::string text;
  try {
    // Invalid UTF-8 in a string is replaced by U+FFFD instead of making dump throw, so such bytes
    // do not read back unchanged.
    text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log::Error(std::string("preferences could not be encoded: ") + e.what());
    return false;
  }
  std::error_code ec;
  // The error code is not examined here: if the folder could not be made, the open below fails and
  // reports it.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  static std::atomic<unsigned> counter{0};
  fs::path temp = file_;
  // The temporary file sits beside the target because rename cannot cross file systems. Process id
  // and counter keep the names of simultaneous saves apart, and O_EXCL refuses a name already
  // taken.
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("preferences could not be written to " + temp.string() + ": " + std::strerror(errno));
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when writing
  // failed.
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp.c_str(), file_.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("preferences could not be saved to " + file_.string() + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // Reached after a successful rename; a failed save leaves the flag up, so a later Save or the
  // destructor tries again.
  dirty_ = false;
  return true;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // No conversion between types: after SetFloat("v", 1.5f), GetInt("v", 7) returns 7.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
  // Replaces a value of another type under the same key, and counts as a change even when the
  // value is equal.
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void Preferences::DeleteAll() {
  // Must be tested before clear, which would make the map look empty each time.
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

}  // namespace Scenara::Runtime
