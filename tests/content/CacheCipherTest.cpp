/*
 * Checks the cache encryption from the bottom up: first the raw block cipher against known answers
 * and libmcrypt, then the padding and length rules that CacheCipher puts on top, and last the
 * digest helpers. McryptCbc is the independent reference for both cipher layers, so an error
 * shared by enciphering and deciphering, which a round trip alone would hide, still shows up.
 * Inputs are either fixed or drawn from a seeded generator, so a failing run can be repeated
 * exactly.
 */
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>
#include <string>
#include <vector>

#include "content/CacheCipher.h"
#include "content/ContentDigest.h"
#include "content/detail/Rijndael.h"
#include "runtime/core/Hex.h"

using namespace Scenara::Player;

namespace {

using Scenara::Runtime::Hex::Encode;

std::vector<uint8_t> FromHex(const std::string& hex) { return Scenara::Runtime::Hex::Decode(hex).value(); }

// Exactly 32 characters, the key length Bits256 demands. The length cases cut it to 31 or 16
// characters or append one to reach 33.
const std::string kKey32 = "0123456789abcdefghijklmnopqrstuv";

// Gives 1, 8, 15 and so on, modulo 256. The first zero byte comes at index 73 (73 * 7 + 1 = 512),
// so a 33-byte input contains none and cannot be confused with the zeros used as padding.
std::vector<uint8_t> Sequence(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
  return v;
}

// libmcrypt's "rijndael-256" in CBC over whole blocks: the reference the block code must match.
std::vector<uint8_t> McryptCbc(bool encrypt, std::vector<uint8_t> data, const std::string& key, const std::string& iv,
                               const char* algorithm) {
  // The casts are there because the C interface takes non-const pointers. The data parameter is a
  // by-value copy that libmcrypt transforms in place, so the caller's buffer keeps its content.
  // Its size must be a multiple of the block size, as nothing is padded here.
  MCRYPT td = mcrypt_module_open(const_cast<char*>(algorithm), nullptr, const_cast<char*>("cbc"), nullptr);
  EXPECT_TRUE(td != MCRYPT_FAILED);
  if (td == MCRYPT_FAILED) return {};
  EXPECT_EQ(mcrypt_generic_init(td, const_cast<char*>(key.data()), static_cast<int>(key.size()),
                                const_cast<char*>(iv.data())),
            0);
  // An empty vector may have a null data pointer, so the library is not called for it.
  if (!data.empty()) {
    if (encrypt) mcrypt_generic(td, data.data(), static_cast<int>(data.size()));
    else mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
  }
  mcrypt_generic_deinit(td);
  mcrypt_module_close(td);
  return data;
}

}  // namespace

// Published known answers (the Rijndael submission's example vectors for every block/key size):
// key 2b7e1516..., plaintext 3243f6a8..., cut to the block and key length.
TEST(RijndaelTest, KnownAnswerVectors) {
  // The block size is in bytes and the other fields are hex. The key size follows from the length
  // of its text: 32 digits make a 16-byte key, 64 digits a 32-byte one. The middle row therefore
  // covers a block larger than its key.
  struct Case {
    size_t block;
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {16, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      {32, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
      {32, "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
       "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
       "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cipher);
    const auto key = FromHex(c.key);
    const auto plain = FromHex(c.plain);
    Rijndael r(c.block, key);
    std::vector<uint8_t> out(c.block);
    r.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(Encode(out), c.cipher);
    std::vector<uint8_t> back(c.block);
    r.DecryptBlock(out.data(), back.data());
    EXPECT_EQ(back, plain);
  }
}

// The fixed seed makes each run use the same 20 rounds. Each round takes a fresh key and IV and
// between 1 and 8 blocks, that is 32 to 256 bytes.
TEST(RijndaelTest, MatchesLibmcryptInCbcForRandomData) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    std::string key(32, '\0');
    std::string iv(32, '\0');
    for (char& ch : key) ch = static_cast<char>(rng());
    for (char& ch : iv) ch = static_cast<char>(rng());
    std::vector<uint8_t> data(32 * (1 + rng() % 8));
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    Rijndael r(32, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(key.data()), key.size()));
    const std::span<const uint8_t> ivBytes(reinterpret_cast<const uint8_t*>(iv.data()), iv.size());
    std::vector<uint8_t> ours = data;
    r.EncryptCbc(ours, ivBytes);
    EXPECT_EQ(ours, McryptCbc(true, data, key, iv, "rijndael-256"));
    // Deciphering starts again from the same IV on the same object, so this also shows that
    // EncryptCbc leaves no chaining state behind that would disturb a later call.
    r.DecryptCbc(ours, ivBytes);
    EXPECT_EQ(ours, data);
  }
  // 128-bit blocks against "rijndael-128" too.
  const std::string key16 = "sixteen byte key";
  // Key and IV are both 16 characters long, matching the 16-byte spans built from them below.
  const std::string iv16 = "and a 16-byte iv";
  const auto data = Sequence(64);
  Rijndael r(16, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(key16.data()), 16));
  std::vector<uint8_t> ours = data;
  r.EncryptCbc(ours, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(iv16.data()), 16));
  EXPECT_EQ(ours, McryptCbc(true, data, key16, iv16, "rijndael-128"));
}

// Each row is one call with its expected size. Enciphering rounds up to whole 32-byte blocks, so
// 33 bytes become 64, while 64 stay 64 because zero padding adds nothing to a full block.
// Deciphering takes whole blocks only, and the key length must fit the strength exactly.
TEST(CacheCipherTest, LengthRules) {
  const std::string& iv = CacheCipher::CacheIv();
  ASSERT_EQ(iv.size(), 32u);
  struct Case {
    const char* what;
    bool encrypt;
    size_t inputBytes;
    std::string key;
    CacheCipherStrength strength;
    // An expected size of 0 is a success with empty output, which differs from no value at all.
    std::optional<size_t> outputBytes;  // none: refused
  } cases[] = {
      {"enciphering 0 bytes", true, 0, kKey32, CacheCipherStrength::Bits256, 0},
      {"deciphering 0 bytes", false, 0, kKey32, CacheCipherStrength::Bits256, 0},
      {"33 bytes pad to two blocks", true, 33, kKey32, CacheCipherStrength::Bits256, 64},
      {"a whole number of blocks gets no extra block", true, 64, kKey32, CacheCipherStrength::Bits256, 64},
      {"31-character key", true, 10, kKey32.substr(0, 31), CacheCipherStrength::Bits256, std::nullopt},
      {"33-character key", true, 10, kKey32 + "w", CacheCipherStrength::Bits256, std::nullopt},
      {"31-character key, deciphering", false, 32, kKey32.substr(0, 31), CacheCipherStrength::Bits256, std::nullopt},
      {"40 bytes are not whole blocks", false, 40, kKey32, CacheCipherStrength::Bits256, std::nullopt},
      {"Bits128 refuses the 32-byte IV", true, 16, kKey32.substr(0, 16), CacheCipherStrength::Bits128, std::nullopt},
      {"Bits128 deciphering with the 32-byte IV", false, 16, kKey32.substr(0, 16), CacheCipherStrength::Bits128,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto input = Sequence(c.inputBytes);
    auto out = c.encrypt ? CacheCipher::Encrypt(input, iv, c.key, c.strength)
                         : CacheCipher::Decrypt(input, iv, c.key, c.strength);
    ASSERT_EQ(out.has_value(), c.outputBytes.has_value());
    if (out) {
      EXPECT_EQ(out->size(), *c.outputBytes);
    }
  }
}

// The original length is not kept in the sealed form: 33 bytes come back as 64, with 31 zeros at
// the end. A caller that needs the exact content has to know its length from elsewhere.
TEST(CacheCipherTest, RoundTripKeepsThePaddingZeros) {
  const auto plain = Sequence(33);
  auto sealed = CacheCipher::Encrypt(plain, CacheCipher::CacheIv(), kKey32, CacheCipherStrength::Bits256);
  ASSERT_TRUE(sealed);
  ASSERT_EQ(sealed->size(), 64u);
  // Only the first 33 bytes are compared, since vectors of different sizes would be unequal
  // whatever they held.
  EXPECT_NE(std::vector<uint8_t>(sealed->begin(), sealed->begin() + 33), plain);
  auto opened = CacheCipher::Decrypt(*sealed, CacheCipher::CacheIv(), kKey32, CacheCipherStrength::Bits256);
  ASSERT_TRUE(opened);
  std::vector<uint8_t> expected = plain;
  expected.resize(64, 0);
  EXPECT_EQ(*opened, expected);

  // The stored form is libmcrypt's rijndael-256 CBC of the zero-padded content.
  EXPECT_EQ(*sealed, McryptCbc(true, expected, kKey32, CacheCipher::CacheIv(), "rijndael-256"));

  // Another key does not give the content back.
  auto wrong = CacheCipher::Decrypt(*sealed, CacheCipher::CacheIv(), "vutsrqponmlkjihgfedcba9876543210",
                                    CacheCipherStrength::Bits256);
  // A key of the right length but wrong content is not reported as a failure. Decrypt still
  // returns a value, just not the original bytes, so a present result says nothing about whether
  // the key matched.
  ASSERT_TRUE(wrong);
  EXPECT_NE(*wrong, expected);
}

TEST(ContentDigestTest, Md5AndBase64) {
  EXPECT_EQ(ContentDigest::Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
  const std::string abc = "abc";
  EXPECT_EQ(ContentDigest::Md5Hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(abc.data()), 3)),
            "900150983cd24fb0d6963f7d28e17f72");
  // The inputs of one, two and three bytes cover both padding lengths and none. The bytes fb ff
  // split into the six-bit values 62, 63 and 60, which gives "+/8=" and so pins the standard
  // alphabet rather than the URL variant.
  struct {
    const char* in;
    const char* out;
  } b64[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="}};
  for (const auto& c : b64) EXPECT_EQ(ContentDigest::Base64(std::string_view(c.in)), c.out);
  // Upper and lower case digits may be mixed. The refusals below cover path characters, a text of
  // 31 digits, and one of 32 characters that ends in a non-hex letter.
  EXPECT_TRUE(ContentDigest::IsMd5Hex("D41D8CD98F00B204E9800998ECF8427e"));
  EXPECT_FALSE(ContentDigest::IsMd5Hex("../../../../etc/passwd/aaaaaaaaaaa"));
  EXPECT_FALSE(ContentDigest::IsMd5Hex("d41d8cd98f00b204e9800998ecf8427"));
  EXPECT_FALSE(ContentDigest::IsMd5Hex("d41d8cd98f00b204e9800998ecf8427g"));
}
