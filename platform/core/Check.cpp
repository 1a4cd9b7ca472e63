/*
 * Reports a broken check as one error line, then aborts unless NDEBUG is defined, in which case
 * the caller gets false.
 */
#include "platform/core/Check.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace engine::detail {

bool checkFailed(const char* expr, std::string_view message, const char* file, int line) {
    std::string where = file;
    // Drops the directories: "platform/core/Check.cpp" becomes "Check.cpp".
    if (auto slash = where.find_last_of('/'); slash != std::string::npos) where.erase(0, slash + 1);
    log::error("check failed: " + std::string(message) + " (" + expr + " at " + where + ":" + std::to_string(line) + ")");
#ifndef NDEBUG
    std::abort();
#endif
    return false;
}

}  // namespace engine::detail
