#include "game/engagement/NotificationController.h"

#include "tests/game/engagement/EngageFixture.h"

namespace engage_test {
namespace {

using apex::NotificationController;

class Reminders : public EngageFixture {
protected:
    // Launches at `at` with d hours between c reminders and runs the scheduling.
    NotificationController& start(std::int64_t at, int d = 48, int c = 3) {
        if (at != kStart || started_) relaunch(at);
        started_ = true;
        auto& n = root().addComponent<NotificationController>();
        n.LocalNotifications = {"zero", "one", "two", "three"};
        n.RewardTypeList = {0, 1, 0, 1};
        n.RewardCoins = {0, 100, 0, 250};
        n.duration = d;
        n.TotalNotivationsCount = c;
        configure(n);
        n.initBeaconWithDisID("app-id", "123456789012");
        frames(c * 2 + 4);  // one frame for the ids, one for each post's answer
        return n;
    }
    std::vector<std::int64_t> hoursQueued() {
        std::vector<std::int64_t> out;
        for (const auto& m : push().scheduled()) out.push_back((m.sendAfter - kStart) / kHour);
        return out;
    }
    std::vector<std::string> textsQueued() {
        std::vector<std::string> out;
        for (const auto& m : push().scheduled()) out.push_back(m.body);
        return out;
    }
    std::function<void(NotificationController&)> configure = [](NotificationController&) {};
    bool started_ = false;
};

TEST_F(Reminders, FreshStartQueuesTheWholeQueueDurationApartWithTextsInTurn) {
    start(kStart);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{48, 96, 144}));
    EXPECT_EQ(textsQueued(), (std::vector<std::string>{"zero", "one", "two"}));
    EXPECT_EQ(store().getString("firstTime"), "false");
    EXPECT_EQ(store().getString("NotificationTime"), engine::WallClock::format(kStart + 144 * kHour));
    EXPECT_EQ(store().getInt("LastUsedNotificationID"), 3);
    // The coin reminder carries its coins as text.
    EXPECT_EQ(push().scheduled()[1].data.at("coins"), "100");
    EXPECT_TRUE(push().scheduled()[0].data.empty());
}

TEST_F(Reminders, RestartsTopUpOnlyWhatCameDue) {
    start(kStart);
    // Hour 30: nothing came due, so nothing is added.
    start(kStart + 30 * kHour);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{48, 96, 144}));
    // Hour 60: the first came due; one is added after the queue, with the next text.
    start(kStart + 60 * kHour);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{96, 144, 192}));
    EXPECT_EQ(textsQueued().back(), "three");
    // Hour 100: hour 96 came due too; one more after the queue.
    start(kStart + 100 * kHour);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{144, 192, 240}));
    // Hour 130: all three still ahead; a top-up of none leaves the stored time alone.
    start(kStart + 130 * kHour);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{144, 192, 240}));
    EXPECT_EQ(store().getString("NotificationTime"), engine::WallClock::format(kStart + 240 * kHour));
    // Hour 300: everything is past; a full queue from now, the texts going on in turn.
    start(kStart + 300 * kHour);
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{348, 396, 444}));
    EXPECT_EQ(textsQueued(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(Reminders, ABackwardClockOrDamagedTimeSchedulesNoBurst) {
    start(kStart);
    // The system clock set back a year: the queue's end looks far off.
    start(kStart - 365 * 24 * kHour);
    EXPECT_EQ(push().scheduled().size(), 3u);
    EXPECT_TRUE(log.contains("clock was set back"));
    // A stored time that does not parse goes by the queue the service holds.
    store().setString("NotificationTime", "soon-ish");
    start(kStart + 60 * kHour);
    EXPECT_TRUE(log.contains("is not a time"));
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{96, 144, 192}));
}

TEST_F(Reminders, BadConfigurationIsReadSafely) {
    configure = [](NotificationController& n) {
        n.duration = -5;
        n.TotalNotivationsCount = 1000000;
        n.RewardTypeList = {1, 7};  // shorter than the texts, and an unknown kind
        n.RewardCoins = {50};
    };
    start(kStart);
    EXPECT_TRUE(log.contains("duration -5 h"));
    EXPECT_TRUE(log.contains("TotalNotivationsCount 1000000"));
    EXPECT_EQ(hoursQueued(), (std::vector<std::int64_t>{48}));
    configure = [](NotificationController& n) { n.RewardTypeList = {7, 7, 7, 7}; };
    start(kStart + 100 * kHour, 48, 4);
    EXPECT_TRUE(log.contains("reward kind 7"));
    for (const auto& m : push().scheduled()) EXPECT_TRUE(m.data.empty());
}

TEST_F(Reminders, OpeningACoinReminderPaysItsCoinsOnce) {
    start(kStart);
    // Closed until after the second reminder: both are offered at launch.
    start(kStart + 100 * kHour);
    auto tray = push().tray();
    ASSERT_EQ(tray.size(), 2u);
    EXPECT_TRUE(tray[1].missed);
    EXPECT_EQ(tray[1].body, "one");
    EXPECT_TRUE(push().open(tray[1].id));
    EXPECT_EQ(coins(), 100);
    EXPECT_FALSE(push().open(tray[1].id));
    EXPECT_TRUE(push().tray().empty());  // opening clears the tray
    EXPECT_EQ(coins(), 100);
    // Nor does the next launch offer it again.
    start(kStart + 101 * kHour);
    EXPECT_TRUE(push().tray().empty());
    EXPECT_EQ(coins(), 100);
}

TEST_F(Reminders, CoinsThatAreNotAWholeNumberPayNothing) {
    start(kStart);
    apex::NotificationController* n = NotificationController::instance;
    for (const char* v : {"12.5", "-40", "99999999999", "lots"}) {
        engine::push::Notification fake;
        fake.body = "x";
        fake.data["coins"] = v;
        n->HandleNotificationOpened(fake);
    }
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(log.count("not a positive whole number"), 4);
}

TEST_F(Reminders, ADeviceWithoutPushTokenStoresNothing) {
    relaunch(kStart);
    started_ = true;
    push().tokenless = true;
    auto& n = root().addComponent<NotificationController>();
    n.LocalNotifications = {"zero"};
    n.initBeaconWithDisID("app-id", "123456789012");
    frames(4);
    EXPECT_TRUE(log.contains("Error Device not recognised"));
    EXPECT_TRUE(push().scheduled().empty());
    EXPECT_EQ(store().getString("NotificationTime"), engine::WallClock::format(kStart));
}

}  // namespace
}  // namespace engage_test
