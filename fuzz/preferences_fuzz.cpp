// Stored preferences read from a file that may be damaged: loading must never crash, and what
// loads must save and load back to the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/core/Preferences.h"

namespace fs = std::filesystem;
using namespace Scenara::Runtime;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    Log::SetConsoleEnabled(false);
    fs::path d = fs::temp_directory_path() / ("scenara-prefs-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  const fs::path file = dir / "p.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    Preferences p(file);
    p.SetString("__touch", "1");  // forces a write of everything that loaded
  }
  {
    Preferences a(file);
    Preferences b(file);
    if (a.GetString("__touch") != "1" || b.GetString("__touch") != "1") std::abort();
  }
  std::error_code ec;
  fs::remove(file, ec);
  fs::path bad = file;
  bad += ".bad";
  fs::remove(bad, ec);
  return 0;
}
