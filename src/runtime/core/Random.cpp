/*
 * Provides a repeatable generator and a separate source of secure bytes. Seed expands one number
 * into four state words, NextUInt64 steps them, and the float, double and integer draws are all
 * derived from its output. SecureRandom shares none of that state: its numbers, GUIDs and hex
 * strings come from Fill, which asks OpenSSL.
 */
#include "runtime/core/Random.h"

#include "runtime/core/World.h"

#include <openssl/rand.h>

#include <array>
#include <limits>
#include <vector>

#include "runtime/core/Error.h"
#include "runtime/core/Hex.h"

namespace Scenara::Runtime {
namespace {
// Steps x and returns a scrambled copy. The four outputs taken for one seed differ from each
// other, so even seed 0 cannot give the all-zero state, in which the generator would return 0
// forever.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must lie in 1..63, since k = 0 would shift by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

Random& Random::Shared() {
  World* world = World::Current();
  if (!world) throw Error("the shared random source belongs to a World, and none exists");
  return world->GetRandom();
}

void Random::SeedShared(uint64_t seed) {
  if (World* world = World::Current()) world->GetRandom().Seed(seed);
}

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : state_) s = SplitMix(x);
}

uint64_t Random::NextUInt64() {
  // xoshiro256**
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  // Taken before state_[1] changes below; the order of these updates defines the sequence, so
  // moving one changes what a seed gives.
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

// Keeps the top 53 bits, as many as a double holds exactly; the largest result is (2^53 - 1) /
// 2^53, just under 1.
double Random::NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }

float Random::Value() {
  // 24 random bits over [0, 2^24 - 1] so that 1 is reachable.
  return static_cast<float>(static_cast<double>(NextUInt64() >> 40) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // The clamp catches rounding past an end. With min > max the draw runs downwards unclamped:
  // Range(10, 0) with Value() at 0.25 gives 7.5.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v;
}

namespace {
// Unbiased value in [0, span) by rejection.
uint64_t Below(Random& r, uint64_t span) {
  if (span == 0) return 0;
  // The limit is a multiple of span, so each remainder is equally likely. For span 10 it ends in
  // ...610, and the six draws from ...610 to ...615 are repeated. At most half of all draws are
  // rejected.
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
  uint64_t v;
  do {
    v = r.NextUInt64();
  } while (v >= limit);
  return v % span;
}
}  // namespace

int Random::Range(int min, int max) {
  // Returns without a draw, so the sequence does not advance.
  if (max <= min) return min;
  // Widened first because max - min can overflow int: the full int range gives 4294967295.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(*this, span)));
}

int Random::RangeInclusive(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(*this, span)));
}

int64_t Random::RangeInclusive64(int64_t min, int64_t max) {
  if (max <= min) return min;
  // The span fits in 64 bits unsigned; the whole 64-bit range wraps to 0 and takes any value.
  const uint64_t span = static_cast<uint64_t>(max) - static_cast<uint64_t>(min) + 1;
  const uint64_t offset = span == 0 ? NextUInt64() : Below(*this, span);
  // Unsigned addition wraps to the right result: min -5 with offset 7 gives 2.
  return static_cast<int64_t>(static_cast<uint64_t>(min) + offset);
}

void SecureRandom::Fill(void* data, size_t size) {
  // Hex(0) gets here with the data pointer of an empty vector, which may be null.
  if (size == 0) return;
  // RAND_bytes takes its length as an int, so a larger size would not survive the cast.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) throw Error("secure random request too large");
  if (RAND_bytes(static_cast<unsigned char*>(data), static_cast<int>(size)) != 1)
    throw Error("the secure random source failed");
}

uint64_t SecureRandom::UInt64() {
  uint64_t v = 0;
  Fill(&v, sizeof v);
  return v;
}

namespace {
std::array<uint8_t, 16> RandomGuidBytes() {
  std::array<uint8_t, 16> b{};
  SecureRandom::Fill(b.data(), b.size());
  // Sets the GUID's version and variant bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in
  // byte 8. The other 122 bits stay random.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  return b;
}
}  // namespace

std::string SecureRandom::GuidNoHyphens() { return Runtime::Hex::Encode(RandomGuidBytes()); }

std::string SecureRandom::Guid() { return Runtime::Hex::GuidText(RandomGuidBytes()); }

std::string SecureRandom::Hex(size_t byteCount) {
  std::vector<uint8_t> b(byteCount);
  Fill(b.data(), b.size());
  return Runtime::Hex::Encode(b);
}

}  // namespace Scenara::Runtime
