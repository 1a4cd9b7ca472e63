#include "game/engagement/NotificationBanner.h"

#include "game/engagement/NotificationController.h"
#include "platform/os/DesktopNotifier.h"
#include "tests/game/engagement/EngageFixture.h"

namespace engage_test {
namespace {

class Banner : public EngageFixture {
protected:
    // A launch at `at` with its reminders, the banner and a desktop that records what it is sent.
    void start(std::int64_t at) {
        relaunch(at);
        sent.clear();
        auto& desktop = e().addSystem<engine::DesktopNotifier>();
        desktop.launch = true;
        desktop.setLauncher([this](const std::vector<std::string>& argv) {
            sent.push_back(argv.back());
            return true;
        }, [](std::string_view) { return true; });
        auto& n = root().addComponent<apex::NotificationController>();
        n.LocalNotifications = {"zero", "one"};
        n.RewardTypeList = {0, 0};
        n.RewardCoins = {0, 0};
        n.duration = 48;
        n.TotalNotivationsCount = 2;
        n.initBeaconWithDisID("app-id", "123456789012");
        engine::GameObject& panel = e().createObject("Notification_Panel");
        root().addComponent<apex::NotificationBanner>().Panel = &panel;
        frames(8);
    }
    std::vector<std::string> sent;
};

TEST_F(Banner, AReminderDueWhilePlayingGoesToTheDesktopOnceAndAMissedOneDoesNot) {
    start(kStart);
    EXPECT_TRUE(sent.empty());
    clock().advance(49 * kHour);
    frames(3);
    EXPECT_EQ(sent, std::vector<std::string>{"zero"});
    frames(3);
    EXPECT_EQ(sent.size(), 1u);

    // Closed while the next one came due: offered in the game's banner only.
    start(kStart + 100 * kHour);
    frames(3);
    EXPECT_FALSE(push().tray().empty());
    EXPECT_TRUE(sent.empty());
}

// A heads-up: up for a few seconds, then out of the way of the HUD and the
// pages' top buttons; it stays in the tray, and the next one comes up again.
TEST_F(Banner, ShowsEachReminderForAFewSecondsAndLeavesItInTheTray) {
    start(kStart);  // books the reminders
    start(kStart + 100 * kHour);  // two came while the game was closed
    frames(3);
    engine::GameObject* panel = e().findComponent<apex::NotificationBanner>()->Panel.get();
    ASSERT_TRUE(panel);
    const std::size_t held = push().tray().size();
    ASSERT_GT(held, 0u);
    EXPECT_TRUE(panel->activeSelf());
    e().time().setTimeScale(0);  // paused play does not keep it up
    frames(static_cast<int>(apex::NotificationBanner::kHeadsUpSeconds * 60) - 30);
    EXPECT_TRUE(panel->activeSelf());
    frames(40);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(push().tray().size(), held);
    // Swiped away from the tray, the next one comes up.
    push().dismiss(push().tray().front().id);
    frames(2);
    ASSERT_FALSE(push().tray().empty());
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace engage_test
