#pragma once
// A seedable uniform random source (not for secrets: see SecureRandom). The same seed gives the
// same sequence on every build. Random::Shared() is the one of World::Current() (each world owns
// one, seeded from the secure source unless SeedShared() or Seed() is called), so a seeded test
// or headless run is repeatable. Not thread-safe: one instance per thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Scenara::Runtime {

class Random {
 public:
  explicit Random(uint64_t seed);
  // The current world's source; throws Error when no World exists.
  static Random& Shared();
  // Seeds the current world's source (nothing without a world).
  static void SeedShared(uint64_t seed);

  void Seed(uint64_t seed);
  uint64_t NextUInt64();
  // [0, 1)
  double NextDouble();
  // [0, 1]
  float Value();
  // [min, max] (a float range includes both ends as far as rounding allows).
  float Range(float min, float max);
  // [min, max): max excluded; returns min when max <= min.
  int Range(int min, int max);
  // [min, max]: both included; returns min when max <= min.
  int RangeInclusive(int min, int max);
  // The same over 64-bit values (a draw over a sum of many 32-bit weights).
  int64_t RangeInclusive64(int64_t min, int64_t max);

 private:
  uint64_t state_[4];
};

// Cryptographically secure values from OpenSSL (for ids, GUIDs, passwords). Throws Error if the
// system source fails. Any thread.
class SecureRandom {
 public:
  static void Fill(void* data, size_t size);
  static uint64_t UInt64();
  // A random (version 4) GUID in lower case: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
  static std::string Guid();
  // The same GUID without hyphens: 32 lower-case hex digits.
  static std::string GuidNoHyphens();
  // byteCount random bytes as lower-case hex.
  static std::string Hex(size_t byteCount);
};

}  // namespace Scenara::Runtime
