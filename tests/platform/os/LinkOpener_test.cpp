/*
 * Checks which links LinkOpener accepts and what open() does with them. A recording launcher takes
 * the place of the real program in the middle test, where the same opener goes through logged,
 * opened, refused and failed in turn; the last test lets it try a real start.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/os/LinkOpener.h"

using engine::LinkOpener;

TEST(LinkOpener, AcceptsOnlyWebAndStoreLinks) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/page?a=1", true},
        {"HTTP://example.com", true},
        {"market://details?id=com.maker.game", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"https://a.com/ x", false},
        {"https://a.com/\nrm -rf", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(LinkOpener::acceptable(c.url), c.ok) << c.url;
    // 14 + 3000 characters: a link of an accepted scheme is refused for its length.
    EXPECT_FALSE(LinkOpener::acceptable("https://a.com/" + std::string(3000, 'x')));
}

TEST(LinkOpener, StartsTheOpenerWithTheLinkAsOneArgumentAndLogsIt) {
    engine::Engine e;
    auto& opener = e.addSystem<LinkOpener>();
    std::vector<std::vector<std::string>> started;
    opener.setLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    engine::log::Capture log;

    opener.launch = false;  // headless: only logged
    EXPECT_EQ(opener.open("https://example.com/a;b"), LinkOpener::Result::Logged);
    EXPECT_TRUE(started.empty());

    opener.launch = true;
    EXPECT_EQ(opener.open("market://details?id=com.maker.game"), LinkOpener::Result::Opened);
    ASSERT_EQ(started.size(), 1u);
    // The store link becomes its web address before it is handed over, with the id kept.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://play.google.com/store/apps/details?id=com.maker.game"}));

    EXPECT_EQ(opener.open("ftp://x"), LinkOpener::Result::Refused);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(log.contains("[error] Link refused"));

    opener.setLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_EQ(opener.open("https://example.com"), LinkOpener::Result::Failed);
    // Four calls to open() leave three entries, the refused link being the one left out.
    EXPECT_EQ(opener.history().size(), 3u);
}

TEST(LinkOpener, RealSpawnOfAMissingProgramFailsCleanly) {
    engine::Engine e;
    auto& opener = e.addSystem<LinkOpener>();
    opener.launch = true;
    // No launcher is set, so open() does its own spawn; this name must not exist on the machine
    // running the test.
    opener.program = "apextide-no-such-opener";
    EXPECT_EQ(opener.open("https://example.com"), LinkOpener::Result::Failed);
}
