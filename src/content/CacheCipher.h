#pragma once
// CacheCipher: enciphers and deciphers the cached copy of a content file whose manifest entry asks
// for it. Rijndael with key size and block size both set by the strength (Bits256 is Rijndael
// with a 256-bit block, not AES), CBC, zero padding.
//
// - Encrypt: the output is the input rounded up to whole blocks with zero bytes (0 bytes give 0
//   bytes; a whole number of blocks gets no extra block).
// - Decrypt: the input must be whole blocks; the padding zeros are not removed, so a round trip
//   gives the content followed by up to one block less one of zero bytes.
// - key and IV are the UTF-8 bytes of the texts; each must be exactly one key / one block long.
// Any failure (wrong key or IV length, partial block) gives none; nothing throws. Any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Scenara::Player {

enum class CacheCipherStrength { Bits128 = 0, Bits256 = 1 };

class CacheCipher {
 public:
  static std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> data, std::string_view iv,
                                                     std::string_view key, CacheCipherStrength strength);
  static std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> data, std::string_view iv,
                                                     std::string_view key, CacheCipherStrength strength);
  // The IV text of cached files: 32 ASCII characters.
  static const std::string& CacheIv();
};

}  // namespace Scenara::Player
