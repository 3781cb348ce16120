#pragma once
// Digests and encodings used by content delivery and the servers: MD5 (raw and as lower-case
// hexadecimal, written by Runtime::Hex, which the layers below content use for their own
// hexadecimal; of a whole array or of bytes given piece by piece) and standard Base64 (alphabet
// with + and /, '=' padding). Pure functions; any thread (one Md5Stream per thread).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Scenara::Player::ContentDigest {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes);
std::array<uint8_t, 16> Md5(std::string_view text);
// 32 lower-case hexadecimal digits, no separators.
std::string Md5Hex(std::span<const uint8_t> bytes);

// MD5 of bytes that arrive piece by piece (a download hashed while it comes in). Owned by its
// user; one thread.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given so far as Md5Hex writes it; the stream starts again after it.
  std::string FinishHex();

 private:
  void* context_;  // EVP_MD_CTX
};

std::string Base64(std::span<const uint8_t> bytes);
std::string Base64(std::string_view text);

// Exactly 32 hexadecimal digits, in either letter case.
bool IsMd5Hex(std::string_view text);
// Equal as hexadecimal text, ignoring letter case.
bool HexEqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Scenara::Player::ContentDigest
