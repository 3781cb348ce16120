#pragma once
// A guard for JSON from outside (content files, server replies) before it is parsed: how deeply
// its arrays and objects nest, found by a scan of the text without parsing it (strings and their
// escapes skipped). The scan stops once the depth passes `limit`, so the answer is then some
// value above the limit:
//
//   if (Runtime::JsonNestingDepth(text, kMaxDepth) > kMaxDepth) return Fail("nested too deeply");
#include <string_view>

namespace Scenara::Runtime {

int JsonNestingDepth(std::string_view text, int limit);

}  // namespace Scenara::Runtime
