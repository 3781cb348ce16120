/*
 * Wraps OpenSSL's MD5 in a one-call form and a streaming form, and does Base64 and the hexadecimal
 * comparisons by hand. The text overloads view the same bytes without copying them. A digest step
 * that fails ends in an exception, so a caller never receives a half-made digest.
 */
#include "content/ContentDigest.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "runtime/core/Hex.h"

namespace Scenara::Player::ContentDigest {

std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 16> out{};
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) throw std::bad_alloc();
  // The chain stops at the first step that fails; the context is freed before the check below
  // throws, so a failure doesn't leak it.
  const bool ok = EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx, out.data(), &length) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok || length != out.size()) throw std::runtime_error("MD5 is not available");
  return out;
}

std::array<uint8_t, 16> Md5(std::string_view text) {
  return Md5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Md5Hex(std::span<const uint8_t> bytes) {
  return Runtime::Hex::Encode(Md5(bytes));
}

Md5Stream::Md5Stream() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr) throw std::bad_alloc();
  // A constructor that throws gets no destructor call, so the context is freed here by hand.
  if (EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_md5(), nullptr) != 1) {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
    throw std::runtime_error("MD5 is not available");
  }
}

Md5Stream::~Md5Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Md5Stream::Update(std::span<const uint8_t> bytes) {
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("MD5 is not available");
}

std::string Md5Stream::FinishHex() {
  std::array<uint8_t, 16> digest{};
  unsigned int length = 0;
  auto* ctx = static_cast<EVP_MD_CTX*>(context_);
  // A finalised context takes no more data until it is set up again, which is done at once so that
  // the next Update begins a new digest.
  if (EVP_DigestFinal_ex(ctx, digest.data(), &length) != 1 || length != digest.size() ||
      EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available");
  return Runtime::Hex::Encode(digest);
}

std::string Base64(std::span<const uint8_t> bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, indexes 19, 22, 5
    // and 46, written TWFu.
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes left over are filled up with zero bits: "M" gives TQ== and "Ma" gives TWE=.
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64(std::string_view text) {
  return Base64(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (Runtime::Hex::DigitValue(c) < 0) return false;
  return true;
}

// Doesn't check for hexadecimal digits: other characters are compared in the same way, and two
// empty texts are equal.
bool HexEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace Scenara::Player::ContentDigest
