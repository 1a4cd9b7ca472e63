/*
 * Tests locally scheduled push messages from posting to opening, and the date texts they depend
 * on. A posted message is handled on a later frame, saved as a row, and delivered once the clock
 * reaches its time. If that time passes between two launches, the message waits in the tray marked
 * as missed. Handlers belong to one launch, so init must be called again after each relaunch.
 */
#include "platform/services/push/PushService.h"

#include "tests/game/engagement/EngageFixture.h"

namespace engage_test {
namespace {

using engine::WallClock;
using engine::push::Message;

class Push : public EngageFixture {
protected:
    void init() {
        push().startInit("app", "42");
        push().handleNotificationReceived([this](const engine::push::Notification& n) { received.push_back(n.body); });
        push().handleNotificationOpened([this](const engine::push::Notification& n) { opened.push_back(n.body); });
        // The handlers are set before endInit, so they are in place when initialisation completes.
        ASSERT_TRUE(push().endInit());
    }
    Message message(const std::string& text, std::int64_t at) {
        Message m;
        m.contentsEn = text;
        m.includePlayerIds = {push().userId()};
        // The time travels as long-form text, so each message also exercises the date parser.
        m.sendAfter = WallClock::formatLong(at);
        return m;
    }
    std::vector<std::string> received, opened, failures;
};

TEST_F(Push, AMessageComesDueByTheClockAndIsSavedWithWhatScheduledIt) {
    init();
    long long id = 0;
    // The first callback writes to the store as part of the scheduling, so that the game's own
    // mark and the message row are saved together.
    push().postNotification(message("hello", kStart + kHour), [this] { return store().setInt("Scheduled", 1); },
                            [&](long long i) { id = i; }, nullptr);
    frames(1);
    EXPECT_GT(id, 0);
    EXPECT_EQ(store().getInt("Scheduled"), 1);
    EXPECT_EQ(store().rows(engine::push::PushService::kTable).size(), 1u);
    // Frames alone don't make the message due; the clock has to reach its time.
    frames(2);
    EXPECT_TRUE(received.empty());
    clock().advance(kHour);
    frames(1);
    EXPECT_EQ(received, (std::vector<std::string>{"hello"}));
    ASSERT_EQ(push().tray().size(), 1u);
    EXPECT_FALSE(push().tray()[0].missed);
}

TEST_F(Push, BadMessagesFailAndWriteNothing) {
    init();
    Message wrongDevice = message("a", kStart + kHour);
    wrongDevice.includePlayerIds = {"someone-else"};
    Message badDate = message("b", 0);
    badDate.sendAfter = "tomorrow";
    // The three are refused for the device id, the date and the empty text. The missing key shows
    // that their store callback left nothing behind.
    for (const Message& m : {wrongDevice, badDate, message("", kStart + kHour)})
        push().postNotification(m, [this] { return store().setInt("Scheduled", 1); }, nullptr,
                                [&](const std::string& e) { failures.push_back(e); });
    frames(1);
    EXPECT_EQ(failures.size(), 3u);
    EXPECT_FALSE(store().hasKey("Scheduled"));
    EXPECT_TRUE(push().scheduled().empty());
}

TEST_F(Push, OneThatCameDueWhileClosedIsOfferedAtLaunchAndOpensOnce) {
    init();
    push().postNotification(message("while away", kStart + kHour), {}, nullptr, nullptr);
    frames(1);
    // The message was due after 1 h and the game comes back after 5 h.
    relaunch(kStart + 5 * kHour);
    init();
    EXPECT_TRUE(received.empty());  // it reached the tray while the game was closed
    auto tray = push().tray();
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_TRUE(tray[0].missed);
    EXPECT_TRUE(push().open(tray[0].id));
    EXPECT_FALSE(push().open(tray[0].id));
    EXPECT_EQ(opened, (std::vector<std::string>{"while away"}));
    // Having been opened is remembered too, so the next launch does not offer the message again.
    relaunch(kStart + 6 * kHour);
    init();
    EXPECT_TRUE(push().tray().empty());
}

TEST(WallClockText, RoundTripsAndRefusesWhatIsNotADate) {
    EXPECT_EQ(WallClock::format(1767225600), "2026-01-01 00:00:00");
    EXPECT_EQ(WallClock::formatLong(1767225600), "Thursday, 01 January 2026 00:00:00");
    EXPECT_EQ(WallClock::parse("2026-01-01 00:00:00"), 1767225600);
    EXPECT_EQ(WallClock::parseLong("Thursday, 01 January 2026 00:00:00"), 1767225600);
    // Covers an empty text, a day the month lacks, hour 24, trailing characters and plain words.
    for (const char* bad : {"", "2026-02-30 00:00:00", "2026-01-01 24:00:00", "2026-01-01 00:00:00x", "yesterday"})
        EXPECT_FALSE(WallClock::parse(bad)) << bad;
    EXPECT_FALSE(WallClock::parseLong("Thursday, 01 Smarch 2026 00:00:00"));
}

}  // namespace
}  // namespace engage_test
