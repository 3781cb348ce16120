// Feeds arbitrary text to the deep-link parser: no crash, and a parsed link has a lower-case
// host and scheme.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/DeepLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto link = Scenara::Player::DramaApp::DeepLink::Parse(text);
  if (link) {
    for (char c : link->host + link->scheme)
      if (c >= 'A' && c <= 'Z') __builtin_trap();
    if (link->scheme.empty()) __builtin_trap();
  }
  if (Scenara::Player::DramaApp::DeepLink::PercentDecode(text).size() > size) __builtin_trap();
  return 0;
}
