/*
 * Implements Rijndael on bytes, with the S-boxes computed at first use instead of being listed.
 * The constructor expands the key into one round key per round plus an initial one; EncryptBlock
 * walks them forwards and DecryptBlock backwards. The CBC methods chain those block calls over a
 * buffer in place. After construction the object is not modified, so the const methods can share
 * it.
 */
#include "content/detail/Rijndael.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace Scenara::Player {
namespace {

// Multiplies by 2 in GF(2^8): a bit shifted out at the top is folded back in with 0x1b, so 0x80
// becomes 0x1b.
uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication in the same field, where adding is XOR. Mul(0x57, 0x13) combines
// 0x57, 0xAE and 0x07, the products with 1, 2 and 16, into 0xFE.
uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  while (b) {
    if (b & 1) p ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return p;
}

struct Tables {
  std::array<uint8_t, 256> sbox{};
  std::array<uint8_t, 256> inverse{};
  Tables() {
    // The S-box: the multiplicative inverse in GF(2^8) followed by the affine map.
    for (int x = 0; x < 256; ++x) {
      // Zero has no inverse and keeps 0, which gives sbox[0] = 0x63.
      uint8_t inv = 0;
      if (x != 0) {
        for (int y = 1; y < 256; ++y) {
          if (Mul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
            inv = static_cast<uint8_t>(y);
            break;
          }
        }
      }
      uint8_t s = inv;
      uint8_t r = inv;
      // XORs the inverse with its rotations by 1 to 4 bits. For x = 1 that is 0x1F, and with 0x63
      // added sbox[1] = 0x7C.
      for (int i = 0; i < 4; ++i) {
        r = static_cast<uint8_t>((r << 1) | (r >> 7));
        s ^= r;
      }
      s ^= 0x63;
      sbox[x] = s;
      // The S-box is a permutation, so this fills each slot of the inverse table exactly once.
      inverse[s] = static_cast<uint8_t>(x);
    }
  }
};

const Tables& T() {
  // A function-local static is initialised once even when several threads arrive together; the
  // first caller pays for the search.
  static const Tables tables;
  return tables;
}

// Row shift offsets by block size: rows 1, 2, 3 move left by these many columns.
void ShiftOffsets(size_t nb, size_t out[4]) {
  out[0] = 0;
  out[1] = 1;
  // Rows 2 and 3 move one column further in an eight-column block. Encryption and decryption must
  // take the same offsets to undo each other.
  out[2] = nb == 8 ? 3 : 2;
  out[3] = nb == 8 ? 4 : 3;
}

}  // namespace

Rijndael::Rijndael(size_t blockBytes, std::span<const uint8_t> key) {
  if ((blockBytes != 16 && blockBytes != 32) || (key.size() != 16 && key.size() != 32))
    throw std::invalid_argument("Rijndael: block and key must be 16 or 32 bytes");
  const Tables& t = T();
  nb_ = blockBytes / 4;
  const size_t nk = key.size() / 4;
  // The larger of block and key sets the rounds: 10 when both are 16 bytes, otherwise 14. With 16
  // and 16 bytes the schedule is 4 * 11 = 44 words.
  nr_ = std::max(nb_, nk) + 6;
  const size_t words = nb_ * (nr_ + 1);
  roundKeys_.assign(words * 4, 0);
  std::memcpy(roundKeys_.data(), key.data(), key.size());
  uint8_t rcon = 1;
  for (size_t i = nk; i < words; ++i) {
    uint8_t temp[4];
    std::memcpy(temp, &roundKeys_[(i - 1) * 4], 4);
    if (i % nk == 0) {
      // Saved because temp[0] is overwritten before the rotation needs it for temp[3].
      const uint8_t first = temp[0];
      temp[0] = static_cast<uint8_t>(t.sbox[temp[1]] ^ rcon);
      temp[1] = t.sbox[temp[2]];
      temp[2] = t.sbox[temp[3]];
      temp[3] = t.sbox[first];
      // A 32-byte block with a 16-byte key takes 29 of these steps; XTime carries the constant
      // past 0x80 to 0x1b and on.
      rcon = XTime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      // Reached with 32-byte keys alone, halfway between two rotated words.
      for (uint8_t& b : temp) b = t.sbox[b];
    }
    for (size_t j = 0; j < 4; ++j) roundKeys_[i * 4 + j] = static_cast<uint8_t>(roundKeys_[(i - nk) * 4 + j] ^ temp[j]);
  }
}

// Works on local copies and writes out last, so in and out may be the same buffer, as EncryptCbc
// relies on.
void Rijndael::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  const Tables& t = T();
  const size_t n = nb_ * 4;
  size_t shift[4];
  ShiftOffsets(nb_, shift);
  uint8_t s[32];
  uint8_t tmp[32];
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(in[i] ^ roundKeys_[i]);
  for (size_t round = 1; round <= nr_; ++round) {
    // SubBytes and ShiftRows together: byte (row r, column c) is s[r + 4c].
    for (size_t c = 0; c < nb_; ++c)
      for (size_t r = 0; r < 4; ++r) tmp[r + 4 * c] = t.sbox[s[r + 4 * ((c + shift[r]) % nb_)]];
    // The last round leaves out the column mixing, and DecryptBlock skips its inverse for round 0
    // to match.
    if (round != nr_) {
      for (size_t c = 0; c < nb_; ++c) {
        uint8_t* col = tmp + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const uint8_t all = static_cast<uint8_t>(a0 ^ a1 ^ a2 ^ a3);
        // Equals 2*a0 ^ 3*a1 ^ a2 ^ a3 with a single doubling. The copies a0 to a3 are needed
        // because col is overwritten on the way.
        col[0] = static_cast<uint8_t>(a0 ^ all ^ XTime(static_cast<uint8_t>(a0 ^ a1)));
        col[1] = static_cast<uint8_t>(a1 ^ all ^ XTime(static_cast<uint8_t>(a1 ^ a2)));
        col[2] = static_cast<uint8_t>(a2 ^ all ^ XTime(static_cast<uint8_t>(a2 ^ a3)));
        col[3] = static_cast<uint8_t>(a3 ^ all ^ XTime(static_cast<uint8_t>(a3 ^ a0)));
      }
    }
    const uint8_t* k = &roundKeys_[round * n];
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(tmp[i] ^ k[i]);
  }
  std::memcpy(out, s, n);
}

void Rijndael::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  const Tables& t = T();
  const size_t n = nb_ * 4;
  size_t shift[4];
  ShiftOffsets(nb_, shift);
  uint8_t s[32];
  uint8_t tmp[32];
  const uint8_t* last = &roundKeys_[nr_ * n];
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(in[i] ^ last[i]);
  // The decrement in the condition makes the body see nr_ - 1 down to 0, with no unsigned wrap
  // inside it.
  for (size_t round = nr_; round-- > 0;) {
    // Inverse ShiftRows and SubBytes.
    for (size_t c = 0; c < nb_; ++c)
      for (size_t r = 0; r < 4; ++r) tmp[r + 4 * ((c + shift[r]) % nb_)] = t.inverse[s[r + 4 * c]];
    const uint8_t* k = &roundKeys_[round * n];
    // The key is removed before the columns are unmixed, the exact reverse of encryption, so the
    // round keys serve unchanged.
    for (size_t i = 0; i < n; ++i) tmp[i] ^= k[i];
    if (round != 0) {
      for (size_t c = 0; c < nb_; ++c) {
        uint8_t* col = tmp + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
        col[1] = static_cast<uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
        col[2] = static_cast<uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
        col[3] = static_cast<uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
      }
    }
    std::memcpy(s, tmp, n);
  }
  std::memcpy(out, s, n);
}

void Rijndael::EncryptCbc(std::span<uint8_t> data, std::span<const uint8_t> iv) const {
  const size_t n = BlockBytes();
  // Empty data passes and is left alone. No padding is added; a partial block throws.
  if (iv.size() != n || data.size() % n != 0) throw std::invalid_argument("Rijndael: CBC needs whole blocks");
  uint8_t chain[32];
  std::memcpy(chain, iv.data(), n);
  for (size_t off = 0; off < data.size(); off += n) {
    for (size_t i = 0; i < n; ++i) chain[i] ^= data[off + i];
    // chain now holds the ciphertext block, which the next plaintext block is XORed with.
    EncryptBlock(chain, chain);
    std::memcpy(&data[off], chain, n);
  }
}

void Rijndael::DecryptCbc(std::span<uint8_t> data, std::span<const uint8_t> iv) const {
  const size_t n = BlockBytes();
  if (iv.size() != n || data.size() % n != 0) throw std::invalid_argument("Rijndael: CBC needs whole blocks");
  uint8_t chain[32];
  uint8_t next[32];
  uint8_t plain[32];
  std::memcpy(chain, iv.data(), n);
  for (size_t off = 0; off < data.size(); off += n) {
    // The ciphertext must be saved before the plaintext overwrites it, since the next block needs
    // it as its chain value.
    std::memcpy(next, &data[off], n);
    DecryptBlock(next, plain);
    for (size_t i = 0; i < n; ++i) data[off + i] = static_cast<uint8_t>(plain[i] ^ chain[i]);
    std::memcpy(chain, next, n);
  }
}

}  // namespace Scenara::Player
