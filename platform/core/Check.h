#pragma once
// The programmer-error tier: a condition that only a mistake in the code can
// break (not outside data, which is logged and defaulted where it is read).
//
//     if (!APEX_CHECK(n >= 1, "there is no shark number " + std::to_string(n))) return false;
//
// Debug builds stop at once (an assert, so the mistake is found where it is
// made); release builds log one error line with the place and carry on, and
// the macro gives false so the caller can take its safe way out.
#include <string_view>

namespace engine::detail {
// Logs "check failed: MESSAGE (EXPR at FILE:LINE)"; aborts in debug builds.
bool checkFailed(const char* expr, std::string_view message, const char* file, int line);
}  // namespace engine::detail

#define APEX_CHECK(cond, message) \
    (static_cast<bool>(cond) || ::engine::detail::checkFailed(#cond, (message), __FILE__, __LINE__))
