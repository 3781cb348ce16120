#pragma once
// The project's one exception type for bad outside input (content files, server replies,
// decoded bytes). Decoders and parsers throw it; the module boundary catches it, logs and
// reports through the callback the caller gave.
#include <stdexcept>
#include <string>

namespace Scenara::Runtime {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Scenara::Runtime
