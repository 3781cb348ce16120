/*
 * Filters the link option out of the arguments and parks its value in one process-wide slot, which
 * TakePending empties as it reads.
 */
#include "platform/DeepLinkOption.h"

#include <utility>

#include "runtime/core/Error.h"

namespace Scenara::Platform {

namespace {
std::optional<std::string>& Pending() {
  static std::optional<std::string> link;
  return link;
}
}  // namespace

std::optional<std::string> DeepLinkOption::Take(std::vector<std::string>& args) {
  static const std::string kName = "--deeplink";
  std::optional<std::string> link;
  std::vector<std::string> rest;
  rest.reserve(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == kName) {
      if (i + 1 >= args.size()) throw Runtime::Error("--deeplink needs a URL");
      link = args[++i];
    } else if (a.rfind(kName + "=", 0) == 0) {
      link = a.substr(kName.size() + 1);
    } else {
      rest.push_back(a);
      continue;
    }
    if (link->size() > kMaxLinkBytes) throw Runtime::Error("--deeplink: the link is longer than 8192 bytes");
  }
  // Replaced only after the whole scan, so an error leaves args and the pending link as they were.
  args = std::move(rest);
  if (link) SetPending(link);
  return link;
}

void DeepLinkOption::SetPending(std::optional<std::string> link) { Pending() = std::move(link); }

std::optional<std::string> DeepLinkOption::TakePending() { return std::exchange(Pending(), std::nullopt); }

}  // namespace Scenara::Platform
