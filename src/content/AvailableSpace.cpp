/*
 * Asks statvfs for the blocks open to unprivileged users and rounds down to whole MiB.
 */
#include "content/AvailableSpace.h"

#include <sys/statvfs.h>

namespace Scenara::Player {

int64_t AvailableSpaceMb(const std::string& folder) {
  struct statvfs info {};
  if (folder.empty() || ::statvfs(folder.c_str(), &info) != 0) return -1;
  // f_bavail counts in f_frsize units; f_bsize stands in when that is zero.
  const unsigned long long unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * unit;
  return static_cast<int64_t>(bytes / (1024ull * 1024ull));
}

}  // namespace Scenara::Player
