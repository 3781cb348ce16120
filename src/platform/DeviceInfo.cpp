/*
 * Answers from a build-time macro, the host name and the locale variables, with an empty string
 * for a host name or country that cannot be found.
 */
#include "platform/DeviceInfo.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#ifndef SCENARA_VERSION_NAME
#define SCENARA_VERSION_NAME "0.0.0"
#endif

namespace Scenara::Platform {

std::string DeviceInfo::VersionName() { return SCENARA_VERSION_NAME; }

std::string DeviceInfo::DeviceName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The size passed leaves out the last byte, so a name cut without a terminator still ends in
  // zero.
  if (::gethostname(name, sizeof(name) - 1) != 0) return "";
  name[sizeof(name) - 1] = '\0';
  return name;
}

std::string DeviceInfo::TerritoryOf(std::string_view locale) {
  const size_t cut = locale.find_first_of(".@");
  // "de_at@euro" is cut to "de_at" and gives "AT"; "C.UTF-8" becomes "C", has no underscore and
  // gives "".
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  const size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view territory = locale.substr(underscore + 1);
  if (territory.size() < 2 || territory.size() > 3) return "";
  std::string out;
  for (char c : territory) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return "";
    out += c;
  }
  return out;
}

std::string DeviceInfo::CountryCode() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable with a value decides alone: LC_ALL=C gives "" even when LANG is en_US.
    if (value && *value) return TerritoryOf(value);
  }
  return "";
}

}  // namespace Scenara::Platform
