/*
 * Draws the random identifiers of the records, GUID texts for script records and short
 * letter-and-digit texts for analytics events, from one generator per thread, and converts the old
 * fade transitions to their current form.
 */
#include "player/data/Command.h"

#include <array>
#include <random>

#include "player/data/ServiceRecords.h"
#include "player/data/commands/Scene2DCommands.h"
#include "runtime/core/Hex.h"

namespace Scenara::Player {

namespace {
std::mt19937_64& Generator() {
  thread_local std::mt19937_64 generator([] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }());
  return generator;
}
}  // namespace

std::string Command::NewId() {
  auto& gen = Generator();
  uint64_t hi = gen();
  uint64_t lo = gen();
  // Random (version 4) GUID layout.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // Sets the top two bits to 10, the variant; with the 4 put into hi, the text reads
  // xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx, where y is 8, 9, a or b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < 8; ++i) {
    bytes[i] = static_cast<uint8_t>(hi >> (56 - 8 * i));
    bytes[8 + i] = static_cast<uint8_t>(lo >> (56 - 8 * i));
  }
  return Runtime::Hex::GuidText(bytes);
}

std::shared_ptr<Command> Commands::Scene2D::ObjectTransition::LegacyFix() {
  if (type == Type::FadeIn) {
    type = Type::Fade;
  } else if (type == Type::FadeOut) {
    // Fade has no direction of its own, so the flag must keep it: type 1 becomes type 2 with
    // outTransition true.
    outTransition = true;
    type = Type::Fade;
  }
  // Needs a command already owned by a shared_ptr; otherwise this throws std::bad_weak_ptr.
  return shared_from_this();
}

}  // namespace Scenara::Player

namespace Scenara::Data {

std::string AnalyticsData::NewRandomId(int length) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  if (length <= 0) return out;
  // Both bounds are inclusive: 0 to 35 reaches the 36 characters but not the literal's closing
  // null.
  std::uniform_int_distribution<int> pick(0, 35);
  auto& gen = Scenara::Player::Generator();
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out.push_back(kAlphabet[pick(gen)]);
  return out;
}

}  // namespace Scenara::Data
