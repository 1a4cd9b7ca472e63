/*
 * Tests that a failing APEX_CHECK evaluates to false after reporting its message, which kills a
 * debug build and logs an error in release.
 */
#include <gtest/gtest.h>

#include "platform/core/Check.h"
#include "platform/core/Log.h"

namespace {

int guarded(int n) {
    if (!APEX_CHECK(n > 0, "n must be above 0, not " + std::to_string(n))) return -1;
    return n * 2;
}

}  // namespace

TEST(Check, PassesQuietlyAndFailsWithAPlaceInDebugOrALineInRelease) {
    engine::log::Capture log;
    EXPECT_EQ(guarded(4), 8);
    EXPECT_TRUE(log.lines().empty());
    // In release this macro simply runs its statement, which also writes the line looked for
    // below.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(guarded(-2), -1), "check failed: n must be above 0, not -2");
#ifdef NDEBUG
    EXPECT_TRUE(log.contains("[error] check failed: n must be above 0, not -2 (n > 0 at Check_test.cpp:"));
#endif
}
