/*
 * Opens a zip archive from a path or from memory, then builds one index from lower-cased entry
 * name to archive position. Loads and listings both work from that index: a load looks the name
 * up, checks the declared size and inflates the entry into one buffer, while a listing reads only
 * the names. An archive that fails to open leaves the index unset, and this is the state both
 * operations test before anything else. Results are handed to the callback before the call
 * returns.
 */
#include "content/ZipResourceProvider.h"

#include <zip.h>

#include "content/detail/TextDecoding.h"
#include "runtime/core/Log.h"
#include "runtime/core/ResourceNameGuard.h"

namespace Scenara::Player {

using Runtime::Log;

namespace {

std::string LowerName(const std::string& s) { return TextDecoding::LowerCaseName(s); }

// Makes a requested name fit for one log line: at most 200 bytes, with control characters shown as
// '?', so "a\nb" prints as "a?b". Bytes of 0x80 and above pass unchanged, which keeps UTF-8 text
// readable.
std::string Printable(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

ZipResourceProvider::ZipResourceProvider(const std::string& path) {
  int code = 0;
  zipFile_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (zipFile_ == nullptr) {
    Log::Error("Unable to read zip file " + path + " error: " + ZipErrorText(code));
    return;
  }
  BuildIndex();
}

ZipResourceProvider::ZipResourceProvider(Bytes archive) : archiveBytes_(std::move(archive)) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer; it reads straight from archiveBytes_, which must
  // stay unchanged for as long as the archive is open.
  zip_source_t* source = zip_source_buffer_create(archiveBytes_.data(), archiveBytes_.size(), 0, &error);
  if (source != nullptr) {
    zipFile_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // libzip takes over the source only when the open succeeds; after a failure it still has to be
    // freed here.
    if (zipFile_ == nullptr) zip_source_free(source);
  }
  if (zipFile_ == nullptr) {
    Log::Error(std::string("Unable to read zip, error: ") + zip_error_strerror(&error));
    zip_error_fini(&error);
    return;
  }
  zip_error_fini(&error);
  BuildIndex();
}

ZipResourceProvider::~ZipResourceProvider() {
  // Closes without writing anything back. The destructor body runs before the members are
  // destroyed, so archiveBytes_ still exists at this point.
  if (zipFile_ != nullptr) zip_discard(zipFile_);
}

void ZipResourceProvider::BuildIndex() {
  if (zipFile_ == nullptr) return;
  // An opened archive without files has an empty index, not an unset one: listing it gives an
  // empty list and true.
  entries_.emplace();
  order_.clear();
  const zip_int64_t count = zip_get_num_entries(zipFile_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zipFile_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (raw == nullptr) continue;
    std::string name = raw;
    if (name.empty() || name.back() == '/') continue;  // folder entries
    std::string key = LowerName(name);
    // For "A.png" followed by "a.PNG" both keys are "a.png"; the second insertion fails, so order_
    // gets no duplicate either. The map copies the key, which leaves it free to be moved into
    // order_.
    if (entries_->emplace(key, static_cast<uint64_t>(i)).second) order_.push_back(std::move(key));
  }
}

void ZipResourceProvider::LoadDataImplementation(const std::string& name, DataLoadedCallback onLoaded) {
  if (name.empty() || !entries_) return onLoaded(std::nullopt);
  std::string reason;
  if (!Runtime::ResourceNameGuard::IsSafeRelativePath(name, &reason)) {
    Log::Warning("ZipResourceProvider: refused \"" + Printable(name) + "\": " + reason);
    return onLoaded(std::nullopt);
  }
  auto it = entries_->find(LowerName(name));
  if (it == entries_->end()) return onLoaded(std::nullopt);
  const zip_uint64_t index = it->second;

  zip_stat_t stat;
  zip_stat_init(&stat);
  // The size field means something only when its valid bit is set, and the limit, the allocation
  // and the read loop below depend on it.
  if (zip_stat_index(zipFile_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
    Log::Error("ZipResourceProvider: unable to read the entry \"" + Printable(name) + "\"");
    return onLoaded(std::nullopt);
  }
  if (stat.size > kMaxEntryBytes) {
    Log::Error("ZipResourceProvider: the entry \"" + Printable(name) + "\" declares " + std::to_string(stat.size) +
               " bytes, more than the limit");
    return onLoaded(std::nullopt);
  }
  zip_file_t* file = zip_fopen_index(zipFile_, index, 0);
  if (file == nullptr) {
    Log::Error("ZipResourceProvider: unable to open the entry \"" + Printable(name) +
               "\": " + zip_strerror(zipFile_));
    return onLoaded(std::nullopt);
  }
  Bytes bytes(static_cast<size_t>(stat.size));
  zip_uint64_t done = 0;
  bool failed = false;
  while (done < stat.size) {
    const zip_int64_t got = zip_fread(file, bytes.data() + done, stat.size - done);
    if (got < 0) {
      failed = true;
      break;
    }
    // An early end leaves done below the declared size, which is reported as corrupt below.
    if (got == 0) break;
    done += static_cast<zip_uint64_t>(got);
  }
  if (!failed && done == stat.size) {
    // Reading past the end lets the library verify the checksum of the whole entry.
    uint8_t extra = 0;
    // A result of 1 means the entry holds more than it declared, and a negative one a read or
    // checksum error; both reject the entry.
    if (zip_fread(file, &extra, 1) != 0) failed = true;
  }
  // The message belongs to the open entry, so it is taken before zip_fclose.
  std::string error = failed ? zip_file_strerror(file) : std::string();
  zip_fclose(file);
  if (failed || done != stat.size) {
    Log::Error("ZipResourceProvider: the entry \"" + Printable(name) + "\" is corrupt" +
               (error.empty() ? std::string() : ": " + error));
    return onLoaded(std::nullopt);
  }
  onLoaded(std::move(bytes));
}

bool ZipResourceProvider::ListImplementation(const std::string& subPath, ListReadyCallback onReady) {
  if (!entries_) {
    onReady(std::nullopt);
    return false;
  }
  std::vector<std::string> names;
  if (subPath.empty()) {
    names = order_;
  } else {
    // The match is by characters, not by folder: for "img/a.png" the prefix "img/" gives "a.png",
    // but "img" gives "/a.png".
    const std::string prefix = LowerName(subPath);
    for (const std::string& key : order_) {
      if (key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0) {
        names.push_back(key.substr(prefix.size()));
      }
    }
  }
  onReady(std::move(names));
  return true;
}

}  // namespace Scenara::Player
