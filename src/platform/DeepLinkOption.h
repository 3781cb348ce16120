#pragma once
// DeepLinkOption: on Linux a deep link reaches the program as the launch option "--deeplink URL"
// (or "--deeplink=URL"). The app shell takes the option out of its arguments at start-up; the
// link waits here until the analytics hub picks it up once its services have started.
// Main thread.
// Process-wide (link): a launch option, read from the command line before any world exists and taken once.
#include <optional>
#include <string>
#include <vector>

namespace Scenara::Platform {

class DeepLinkOption {
 public:
  // Longest link accepted; longer ones are refused with an error.
  static constexpr size_t kMaxLinkBytes = 8192;

  // Removes every "--deeplink URL" / "--deeplink=URL" from args; the last one becomes the
  // pending link. Throws Runtime::Error when the option lacks its value or the link is too long.
  static std::optional<std::string> Take(std::vector<std::string>& args);

  static void SetPending(std::optional<std::string> link);
  // The pending link, once; none afterwards.
  static std::optional<std::string> TakePending();
};

}  // namespace Scenara::Platform
