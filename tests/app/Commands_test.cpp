// The driver's command table: every argument is checked against its row
// before anything runs, and the help and the README list the same rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Driver.h"
#include "app/Options.h"
#include "game/core/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Written by the test-echo handler below, so a test can see which value got through.
int echoed = 0;
// A row from a file of its own, as a subsystem adds one.
const apex::CommandRows testRows{{
    {"test-echo", {apex::Arg::integer("N", 1, 3)}, "a row only the tests have",
     [](apex::CommandCall& c) {
         // The row limits N to 1 to 3, so narrowing to int loses nothing.
         echoed = static_cast<int>(c.integer(0));
         return std::string();
     }},
}};

class Commands : public ::testing::Test {
protected:
    Commands() { engine::log::setConsoleEnabled(false); }
    engine::Engine engine;
    // Holds on to the engine above, so it is declared after it: members are built in order and
    // destroyed in reverse. At 60 frames a second, a wait of 0.5 comes to 30 frames.
    apex::Driver driver{engine, 60, {}};
    // Gives back the refusal text of one command line, or an empty string when the line was
    // accepted.
    std::string run(const std::string& line) {
        std::string error;
        driver.execute(line, error);
        return error;
    }
};

}  // namespace

TEST_F(Commands, RefuseMalformedNonFiniteAndOutOfRangeValues) {
    // Each line is paired with the start of its expected refusal. The store line with a zero byte
    // in it gives its length, 19, because a string built from a plain literal would end at that
    // byte and the test would send a harmless "store set-int K 1".
    const std::pair<std::string, std::string> cases[] = {
        {"stick 1e37 0", "stick: X must be a number from -1 to 1, not '1e37'"},
        {"stick 0 nan", "stick: Y must be a number from -1 to 1, not 'nan'"},
        {"stick inf 0", "stick: X must be a number"},
        {"wait 1e20", "wait: SECONDS must be a number from 0 to 86400, not '1e20'"},
        {"wait 1.5e17", "wait: SECONDS must be a number from 0 to 86400"},
        {"wait 1e999", "wait: SECONDS must be a number"},
        {"wait 0x10", "wait: SECONDS must be a number"},
        {"wait -0.5", "wait: SECONDS must be a number"},
        {"frames 1e3", "frames: N must be a whole number"},
        {"frames 99999999999", "frames: N must be a whole number from 0 to 86400000"},
        {"axis Vertical -1.01", "axis: VALUE must be a number from -1 to 1"},
        {std::string("store set-int K 1\0" "9", 19), "the line holds a control byte (\\x00)"},
        {"store set-int K 2147483648", "store set-int: N must be a whole number from -2147483648 to 2147483647"},
        {"store set-int K 12abc", "store set-int: N must be a whole number"},
        {"store frob K", "unknown store command 'frob' (usage: store delete KEY | store set-int KEY N | store set-str KEY TEXT)"},
        {"store set-int K", "usage: store set-int KEY N"},
        {"wait", "usage: wait SECONDS"},
        {"wait 1 2", "usage: wait SECONDS"},
        {"quit now", "usage: quit"},
        {"click", "usage: click NAME"},
        {"mode arcade", "mode: NAME must be one of career, timer, multiplayer, not 'arcade'"},
        {"net maybe", "net: STATE must be one of online, offline"},
        {"test-echo 4", "test-echo: N must be a whole number from 1 to 3, not '4'"},
    };
    for (auto& [line, reason] : cases) {
        // Compares only as many characters as the expected text has, so a case may leave out the
        // tail of a long message. The line is printed through shownValue because one case holds a
        // control byte.
        EXPECT_EQ(run(line).substr(0, reason.size()), reason) << apex::shownValue(line);
    }
    EXPECT_EQ(engine.time().frameCount(), 0);  // nothing refused ran a frame
}

TEST_F(Commands, AcceptedValuesReachTheirHandlers) {
    EXPECT_EQ(run("wait 0.5"), "");
    // Frames add up over the whole test: 0.5 s at 60 a second is 30, three more make 33, and 0.1 s
    // adds 6 for 39.
    EXPECT_EQ(engine.time().frameCount(), 30);
    // A leading plus sign is a valid whole number, and the text from # on does not count as an
    // argument.
    EXPECT_EQ(run("frames +3   # a comment"), "");
    EXPECT_EQ(engine.time().frameCount(), 33);
    EXPECT_EQ(run("wait 1e-1"), "");
    EXPECT_EQ(engine.time().frameCount(), 39);
    EXPECT_EQ(run("test-echo 2"), "");
    // Shows that a row added from outside the driver is both found and run.
    EXPECT_EQ(echoed, 2);
    EXPECT_EQ(run("mode timer"), "");
    // The command's word and the enum's name differ here: timer selects TimerAttack.
    EXPECT_EQ(apex::StaticVariables::m_GameMode, apex::e_GameMode::TimerAttack);
    EXPECT_EQ(run("mode multiplayer"), "");
    EXPECT_EQ(apex::StaticVariables::m_GameMode, apex::e_GameMode::Multiplayer);
    EXPECT_EQ(run("mode career"), "");
    EXPECT_EQ(apex::StaticVariables::m_GameMode, apex::e_GameMode::Career);
    EXPECT_EQ(run("quit"), "");
    EXPECT_TRUE(driver.quitRequested());
}

TEST_F(Commands, AByteOrderMarkOpensTheFirstLineOnly) {
    // The mark is three bytes ahead of the first command. If it were not skipped, "wait" would be
    // an unknown command; with it skipped, 6 frames of waiting and 1 more give 7.
    std::istringstream ok("\xEF\xBB\xBFwait 0.1\nframes 1\n");
    EXPECT_EQ(driver.run(ok), 0);
    EXPECT_EQ(engine.time().frameCount(), 7);
    // Capturing starts before the run, since the refusal is written to stderr while the script is
    // being read.
    testing::internal::CaptureStderr();
    std::istringstream bad("frames 1\n\xEF\xBB\xBFwait 0.1\n");
    // On the second line the mark is part of the command word, so the run stops there with code 2.
    EXPECT_EQ(driver.run(bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script:2: unknown command"), std::string::npos);
}

TEST_F(Commands, LeavingAPausedSceneStartsTheNextOneRunning) {
    engine.registerScene("Still", 70, [](engine::Engine&) {});
    // A time scale of 0 is what a paused scene leaves behind. Without a reset on the scene change,
    // the next scene would start frozen.
    engine.time().setTimeScale(0);
    EXPECT_EQ(run("scene Still"), "");
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(engine.sceneName(), "Still");
}

TEST(CommandTable, HelpAndReadmeListEveryCommandAndOption) {
    std::stringstream readme;
    // If the README cannot be read the text stays empty, and every lookup below fails rather than
    // passing unnoticed.
    readme << std::ifstream(std::string(APEX_SOURCE_DIR) + "/README.md").rdbuf();
    std::string text = readme.str();
    // Each pass drops one backslash and keeps the bar, so the loop ends when no escaped bar is
    // left.
    for (std::size_t at; (at = text.find("\\|")) != std::string::npos;) text.erase(at, 1);  // table cells escape '|'
    readme.str(text);
    const std::string help = apex::usageText();
    for (const apex::Command* c : apex::commandTable()) {
        // The rows this test program adds share the table with the real ones, but no document
        // lists them.
        if (c->name.rfind("test-", 0) == 0) continue;
        EXPECT_NE(help.find(c->usage()), std::string::npos) << c->usage();
        // The backticks on both sides make the whole usage match, so a longer usage that merely
        // begins the same way does not count.
        EXPECT_NE(readme.str().find("`" + c->usage() + "`"), std::string::npos) << "README lacks " << c->usage();
    }
    const auto options = apex::optionUsages();
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    EXPECT_GE(options.size(), 13u);
    for (const std::string& option : options) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
        EXPECT_NE(readme.str().find("`" + option + "`"), std::string::npos) << "README lacks " << option;
    }
}

TEST(CommandLine, AnEmptyDataFolderIsRefusedAndTheUsersSaveIsNotTouched) {
    testing_support::TempDir home;
    // HOME points into the temporary folder and XDG_DATA_HOME is empty, so a fallback to the
    // default save place would create .local there, where the last check looks for it.
    auto r = testing_support::runGame("--headless --script - --data-dir ''", "store set-int TotalCoinsA 5\n",
                                      "HOME=" + home.str() + " XDG_DATA_HOME=");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--data-dir: DIR must not be empty"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".local"));
}

TEST(CommandLine, ModeSetsTheGameModeOfTheRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"career", "Career"}, {"timer", "TimerAttack"}, {"multiplayer", "Multiplayer"}};
    testing_support::TempDir data;
    for (auto& [name, mode] : cases) {
        auto r = testing_support::runGame(std::string("--headless --script - --mode ") + name +
                                              " --scene GamePlay_Surface --data-dir " + data.str(),
                                          "dump state\n");
        // Stops the test before the parse, because a failed run may have printed no state line.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.lastLine("state"))["StaticVariables"]["m_GameMode"], mode);
    }
}

TEST_F(Commands, AScreenshotWithNothingDrawnSaysHowToDrawAndFailsTheRun) {
    engine::log::Capture log;
    // The command is well formed, so it is accepted with no refusal text. The missing picture
    // shows up in the log and in the failure count instead.
    EXPECT_EQ(run("screenshot out.png"), "");
    EXPECT_TRUE(log.contains("[error] screenshot: nothing is drawn in this run (headless runs draw with SDL_VIDEODRIVER=offscreen)"));
    EXPECT_FALSE(log.contains("--no-draw"));
    EXPECT_EQ(driver.failures(), 1);
}
