#pragma once
// The Rijndael block cipher with a 128- or 256-bit block and a 128- or 256-bit key (a 256-bit
// block is Rijndael proper, not AES, whose block is always 128 bits), plus CBC over whole blocks.
// Byte-oriented and table-free apart from the S-boxes; any thread (the tables are built once).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Scenara::Player {

class Rijndael {
 public:
  // blockBytes and keyBytes: 16 or 32 each. Throws std::invalid_argument otherwise.
  Rijndael(size_t blockBytes, std::span<const uint8_t> key);

  size_t BlockBytes() const { return nb_ * 4; }
  void EncryptBlock(const uint8_t* in, uint8_t* out) const;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const;

  // CBC over data whose length is a whole number of blocks, in place; iv is one block.
  void EncryptCbc(std::span<uint8_t> data, std::span<const uint8_t> iv) const;
  void DecryptCbc(std::span<uint8_t> data, std::span<const uint8_t> iv) const;

 private:
  size_t nb_;  // block size in 32-bit columns
  size_t nr_;  // rounds
  std::vector<uint8_t> roundKeys_;  // (nr_ + 1) blocks
};

}  // namespace Scenara::Player
