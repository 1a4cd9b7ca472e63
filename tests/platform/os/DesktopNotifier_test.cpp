/*
 * Drives DesktopNotifier with a launcher that records instead of starting a process, so the
 * argument list can be compared word for word, and checks clean() directly on a long text.
 */
#include "platform/os/DesktopNotifier.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

using engine::DesktopNotifier;

TEST(DesktopNotifier, SendsTheCleanedTextsAsArgumentsOnlyWhenOnAndPresent) {
    engine::Engine e;
    auto& d = e.addSystem<DesktopNotifier>();
    std::vector<std::vector<std::string>> started;
    bool present = false;
    d.setLauncher(
        [&](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        },
        [&](std::string_view) { return present; });
    engine::log::Capture log;

    EXPECT_EQ(d.notify("Apex Tide", "off in headless runs"), DesktopNotifier::Result::Off);
    d.launch = true;
    EXPECT_EQ(d.notify("Apex Tide", "no service"), DesktopNotifier::Result::Unavailable);
    EXPECT_EQ(d.notify("Apex Tide", "still none"), DesktopNotifier::Result::Unavailable);
    EXPECT_EQ(log.count("no notify-send on this desktop"), 1);  // looked for once
    EXPECT_TRUE(started.empty());

    present = true;
    d.setLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    }, [&](std::string_view) { return present; });
    EXPECT_EQ(d.notify("Apex Tide", "-rf $(x)\n`y`"), DesktopNotifier::Result::Sent);
    ASSERT_EQ(started.size(), 1u);
    // The "--" ends the options, so a body starting with "-rf" is taken as text. The newline has
    // become a space, while $(x) and the backticks stay, all within one argument.
    EXPECT_EQ(started[0], (std::vector<std::string>{"notify-send", "--app-name=Apex Tide", "--", "Apex Tide", "-rf $(x) `y`"}));
    EXPECT_EQ(d.sent(), 1);
}

TEST(DesktopNotifier, LongTextsAreCutAtAWholeCharacter) {
    const std::string text = std::string(255, 'a') + "\u00e9\u00e9";  // the first é straddles the cap
    // In UTF-8 é takes two bytes, so 255 + 2 + 2 = 259 bytes go in and 257 come out: the character
    // across the cap is kept whole.
    const std::string out = DesktopNotifier::clean(text);
    EXPECT_EQ(out, std::string(255, 'a') + "\u00e9");
}
