#pragma once
// Stored preferences: int, float and string values by key, kept in one JSON file and written
// atomically (temporary file, fsync, rename; mode 0600 because values may be credentials).
// A key holds one type; reading it as another type gives the default. Changes are written by
// Save() (flush now), by the destructor, and for the application's store when the application
// pauses or quits. A corrupt file is kept aside as "<name>.bad" and the store starts empty.
// The application's store (Preferences::Default(), Application::GetPreferences()) is owned by
// the running Application and lives at Paths::DataDir()/"preferences.json". Main thread.
// Process-wide (counter): numbers the temporary files of saves, unique across every store of the process.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Scenara::Runtime {

class Preferences {
 public:
  explicit Preferences(std::filesystem::path file);
  ~Preferences();  // saves pending changes
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The running Application's store; throws Error when no Application runs.
  static Preferences& Default();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes now if anything changed; false (and an error in the log) when writing failed.
  bool Save();
  bool IsDirty() const { return dirty_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace Scenara::Runtime
