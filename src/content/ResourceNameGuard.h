#pragma once
// Checks of names that come from downloaded content and from the server before they touch the
// file system or an archive index: resource names, user data file names and folder names such as
// a language code. Pure functions; any thread.
#include <string>
#include <string_view>

namespace Scenara::Player::ResourceNameGuard {

// A relative path below a root: not empty; not absolute (no leading '/'); no URL scheme or drive
// prefix ("file:", "http:", "C:"); no "." or ".." segment; no backslash; no NUL or other control
// character; and none of these hidden behind percent-encoding (%2e, %2f, %5c, %00, %25, ...).
// On refusal, `reason` (when given) says why.
bool IsSafeRelativePath(std::string_view name, std::string* reason = nullptr);

// A single plain folder or file name: a safe relative path without '/'.
bool IsPlainName(std::string_view name, std::string* reason = nullptr);

}  // namespace Scenara::Player::ResourceNameGuard
