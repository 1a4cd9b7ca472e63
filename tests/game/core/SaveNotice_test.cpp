/*
 * Checks that a failed write to the save brings up a notice for the player, and that a good write
 * does not. Each test blocks one key, writes to it and runs frames, since the notice reacts during
 * a frame and not inside the write.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/SaveNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/BlockedSave.h"
#include "tests/support/TempDir.h"

namespace {

// An engine on a save of its own, whose writes a test can block.
class SaveNotice : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // engine goes before the store it points to, and the store before its folder.
    testing_support::TempDir dir;
    std::unique_ptr<engine::KeyValueStore> store;
    engine::Engine e;
    void SetUp() override {
        engine::log::setConsoleEnabled(false);
        std::string error;
        store = engine::KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        e.setStore(store.get());
    }
};

}  // namespace

// Frames of 0.1 s serve as the clock.
TEST_F(SaveNotice, AFailedSaveShowsTheNoticeForAFewSecondsOfRealTime) {
    apex::SaveNotice& notice = apex::createSaveNotice(e);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) e.runFrame(0.1f);
    };
    frames(2);
    EXPECT_FALSE(notice.panel->activeSelf());
    store->setInt("Fine", 1);
    frames(1);
    EXPECT_FALSE(notice.shown());

    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "Blocked"));
    store->setInt("Blocked", 1);
    // With the time scale at 0 game time stands still, so a notice timed by it would never go
    // away.
    e.time().setTimeScale(0);  // also over a paused game
    frames(1);
    EXPECT_TRUE(notice.panel->activeSelf());
    // Together with the frame before, 40 frames or 4.0 s with the notice still up; two more bring
    // 4.2 s, and it must be gone.
    frames(39);
    EXPECT_TRUE(notice.shown());
    frames(2);
    EXPECT_FALSE(notice.shown());
    EXPECT_FALSE(notice.panel->activeSelf());
    EXPECT_TRUE(notice.gameObject().keptOnLoad());
}

// The notice does not exist until a save fails, and it is already showing at the end of the frame
// that made it.
TEST_F(SaveNotice, TheWatchMakesTheNoticeAtTheFirstFailedSaveOnly) {
    apex::watchSaves(e);
    e.runFrame(0.1f);
    EXPECT_EQ(e.findComponent<apex::SaveNotice>(), nullptr);
    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "Blocked"));
    store->setInt("Blocked", 1);
    e.runFrame(0.1f);
    auto* notice = e.findComponent<apex::SaveNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->shown());
    EXPECT_TRUE(notice->panel->activeSelf());
}
