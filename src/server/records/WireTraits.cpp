#include "server/records/WireTraits.h"

#include <cmath>

namespace Scenara::Player::DramaApp {

std::string InvariantFloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general);
  std::string text(buffer, result.ptr);
  // General format writes exponents as "e+20"; the invariant culture writes "E+20".
  for (auto& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

}  // namespace Scenara::Player::DramaApp
