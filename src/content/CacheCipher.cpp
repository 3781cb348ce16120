/*
 * Checks the sizes, pads the data into a fresh buffer and runs Rijndael CBC over it in place; both
 * directions share one function and so the same rules.
 */
#include "content/CacheCipher.h"

#include <cstring>

#include "content/detail/Rijndael.h"

namespace Scenara::Player {
namespace {

size_t Bytes(CacheCipherStrength strength) { return strength == CacheCipherStrength::Bits128 ? 16 : 32; }

std::span<const uint8_t> Utf8(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::optional<std::vector<uint8_t>> Run(bool encrypt, std::span<const uint8_t> data, std::string_view iv,
                                        std::string_view key, CacheCipherStrength strength) {
  // An enum value cast from some other number would otherwise count as 32 bytes in Bytes.
  if (strength != CacheCipherStrength::Bits128 && strength != CacheCipherStrength::Bits256) return std::nullopt;
  const size_t n = Bytes(strength);
  if (key.size() != n || iv.size() != n) return std::nullopt;
  if (!encrypt && data.size() % n != 0) return std::nullopt;
  try {
    const Rijndael cipher(n, Utf8(key));
    // Rounds up to whole blocks: with n = 32, 33 bytes give (33 + 31) / 32 * 32 = 64. Input to
    // decrypt is already whole, so its size stays.
    std::vector<uint8_t> out((data.size() + n - 1) / n * n, 0);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
    if (encrypt) cipher.EncryptCbc(out, Utf8(iv));
    else cipher.DecryptCbc(out, Utf8(iv));
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> CacheCipher::Encrypt(std::span<const uint8_t> data, std::string_view iv,
                                                         std::string_view key, CacheCipherStrength strength) {
  return Run(true, data, iv, key, strength);
}

std::optional<std::vector<uint8_t>> CacheCipher::Decrypt(std::span<const uint8_t> data, std::string_view iv,
                                                         std::string_view key, CacheCipherStrength strength) {
  return Run(false, data, iv, key, strength);
}

// At 32 bytes it passes the length check of Bits256 only; Bits128 wants 16.
const std::string& CacheCipher::CacheIv() {
  static const std::string iv = "QM4RHV8A-LXC2PDNE-W7BYUG3F-KAZQE";
  return iv;
}

}  // namespace Scenara::Player
