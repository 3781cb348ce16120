#pragma once
// The one guard for names from outside before they touch the file system, an archive index or a
// URL: resource names, user data file names, folder names such as a language code, shader
// includes, names joined onto a base URL and the paths of the demo story's files. Pure
// functions; any thread.
#include <string>
#include <string_view>

namespace Scenara::Runtime::ResourceNameGuard {

// A relative path below a root: not empty; not absolute (no leading '/'); no URL scheme or drive
// prefix ("file:", "http:", "C:"); no "." or ".." segment; no backslash; no NUL or other control
// character; and none of these hidden behind percent-encoding (%2e, %2f, %5c, %00, %25, ...).
// On refusal, `reason` (when given) says why.
bool IsSafeRelativePath(std::string_view name, std::string* reason = nullptr);

// A single plain folder or file name: a safe relative path without '/'.
bool IsPlainName(std::string_view name, std::string* reason = nullptr);

}  // namespace Scenara::Runtime::ResourceNameGuard
