// Feeds arbitrary bytes to the user data file reader (header, raw deflate, checksum) and to the
// resource text decoder; neither may crash, hang or allocate beyond its limits.
#include <cstddef>
#include <cstdint>

#include "content/ResourceProvider.h"
#include "content/UserDataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Scenara::Player::Bytes bytes(data, data + size);
  auto payload = Scenara::Player::UserDataFiles::Unwrap(bytes);
  if (payload) {
    // A payload that reads back must survive a second wrap.
    auto again = Scenara::Player::UserDataFiles::Unwrap(Scenara::Player::UserDataFiles::Wrap(*payload));
    if (!again || *again != *payload) __builtin_trap();
  }
  (void)Scenara::Player::ResourceProvider::DecodeText(&bytes, size);
  return 0;
}
