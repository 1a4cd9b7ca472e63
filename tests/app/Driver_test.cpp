/*
 * Runs the real program as a separate process and judges it from outside, by exit code, output and
 * error text. Each test makes its own temporary data folder and passes options plus a script that
 * the program reads from standard input. State and store come back as JSON on lines that start
 * with "state" or "store". Runs that share a folder share a save, which some tests use to see what
 * outlives a process.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/BlockedSave.h"
#include "tests/support/TempDir.h"

using testing_support::runGame;
using testing_support::TempDir;

TEST(DriverProgram, PlaysTheDemoSceneAndDumpsStateAndStore) {
    TempDir data;
    auto r = runGame("--headless --script - --seed 3 --scene Demo --data-dir " + data.str(),
                     "# a comment line\n"
                     "wait 1.1   # two pulses at 0.5 and 1.0\n"
                     "store set-int Coins 250\n"
                     "store set-str Name Great White\n"
                     "dump state\n"
                     "dump store\n"
                     "store delete Coins\n"
                     "dump store\n"
                     "quit\n"
                     "wait 100\n");
    // Ends the test here on a failed run, since the JSON lines read below may then be missing.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto state = nlohmann::json::parse(r.lastLine("state"));
    EXPECT_EQ(state["scene"], "Demo");
    // 1.1 s at 60 frames a second is 66 frames.
    EXPECT_EQ(state["frame"], 66);
    // The time is a sum of frame lengths, so it is compared with a small tolerance.
    EXPECT_NEAR(state["time"].get<double>(), 1.1, 1e-3);
    EXPECT_EQ(state["timeScale"], 1.0);
    EXPECT_EQ(state["DemoSpinner"]["pulses"], 2);
    EXPECT_NE(r.out.find("[info] Demo pulse 2\n"), std::string::npos);
    auto lines = r.outLines();
    // The script dumps the store twice. The first dump shows the values as set, and the last one,
    // read further down, shows them after the delete.
    auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("store ", 0) == 0; });
    ASSERT_NE(first, lines.end());
    // Skips the six characters of "store " to reach the JSON.
    auto store1 = nlohmann::json::parse(first->substr(6));
    EXPECT_EQ(store1["Coins"], 250);
    // A text value runs on to the end of the line, spaces included.
    EXPECT_EQ(store1["Name"], "Great White");
    auto store2 = nlohmann::json::parse(r.lastLine("store"));
    EXPECT_FALSE(store2.contains("Coins"));
}

TEST(DriverProgram, StoredValuesSurviveTheNextRun) {
    TempDir data;
    auto args = "--headless --script - --scene Demo --data-dir " + data.str();
    // The first process has ended before the second starts, so the level can only come from the
    // data folder.
    ASSERT_EQ(runGame(args, "store set-int Level 4\n").exitCode, 0);
    auto r = runGame(args, "dump store\n");
    EXPECT_EQ(nlohmann::json::parse(r.lastLine("store"))["Level"], 4);
}

TEST(DriverProgram, BadCommandsStopWithLineNumberAndExitCodeTwo) {
    struct Case {
        const char* script;
        const char* reason;
    } cases[] = {
        {"wait 0.1\nfly away\n", "script:2: unknown command 'fly'"},
        {"wait soon\n", "script:1: wait: SECONDS must be a number from 0 to 86400, not 'soon'"},
        {"frames -3\n", "script:1: frames: N must be a whole number"},
        {"key Z down\n", "script:1: unknown key 'Z'"},
        {"key space hold\n", "script:1: key: ACTION must be one of down, up, tap"},
        {"axis Sideways 1\n", "script:1: axis: AXIS must be one of Horizontal, Vertical"},
        {"axis Horizontal 2\n", "script:1: axis: VALUE must be a number from -1 to 1"},
        {"store set-int Coins 99999999999\n", "script:1: store set-int: N must be a whole number"},
        {"scene Atlantis\n", "script:1: unknown scene 'Atlantis'"},
        {"dump everything\n", "script:1: unknown dump command 'everything'"},
        // Lines of a recording, damaged.
        {"frames 2\nfinger down 0 640 110  # Btn_Help\nfinger mo\n", "script:3: usage: finger down|move|up|cancel ID X Y"},
        {"finger down 0 64O 110\n", "script:1: finger: X must be a number from -100000 to 100000, not '64O'"},
        {"finger press 0 1 2\n", "script:1: finger: ACTION must be one of down, move, up, cancel, not 'press'"},
        {"finger down 10 1 2\n", "script:1: finger: ID must be a whole number from 0 to 9, not '10'"},
        {"pad 0.5 1.5\n", "script:1: pad: Y must be a number from -1 to 1, not '1.5'"},
        {"scroll inf\n", "script:1: scroll: AMOUNT must be a number"},
        {"screen 0 720\n", "script:1: screen: WIDTH must be a whole number from 1 to 16384, not '0'"},
    };
    TempDir data;
    const std::string args = "--headless --script - --scene Demo --data-dir " + data.str();
    // Stored before the bad scripts run on the same folder, so the last check can tell whether any
    // of them harmed the save.
    ASSERT_EQ(runGame(args, "store set-int Kept 1\n").exitCode, 0);
    for (auto& c : cases) {
        auto r = runGame(args, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    auto r = runGame(args, "dump store\n");
    EXPECT_EQ(nlohmann::json::parse(r.lastLine("store"))["Kept"], 1);  // what was stored stays stored
}

TEST(DriverProgram, WrongCommandLineValuesAreRefused) {
    // Covers values out of range, values of the wrong kind, unknown options, options that do not
    // go together, and files that cannot be opened.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--fps 0", "--fps: N must be a whole number from 1 to 1000, not '0'"},
        {"--fps fast", "--fps: N must be a whole number"},
        {"--seed -1", "--seed: N must be a whole number"},
        {"--data-dir ''", "--data-dir: DIR must not be empty"},
        {"--mode arcade", "--mode: MODE must be one of career, timer, multiplayer"},
        {"--at nan", "--at: SECONDS must be a number"},
        {"--bogus", "unknown option '--bogus'"},
        {"--script", "--script needs"},
        {"--headless --scene Nowhere --script -", "unknown scene 'Nowhere'"},
        {"--headless --script /nonexistent/script.txt", "cannot read the script"},
        {"--headless --record play.txt", "--record writes down play in a window; it does not go with --headless or --script"},
        {"--record play.txt --script -", "--record writes down play in a window"},
        {"--record /nonexistent/play.txt", "cannot write the recording '/nonexistent/play.txt'"},
    };
    TempDir data;
    for (auto& c : cases) {
        // The case comes last on the command line. That way a bare --script really has nothing
        // after it, and the case with an empty --data-dir comes after the good one.
        auto r = runGame("--data-dir " + data.str() + " " + c.args, "");
        // Accepts any code but zero; the message is what tells the cases apart.
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(DriverProgram, FpsSetsTheFrameLength) {
    TempDir data;
    auto r = runGame("--headless --script - --fps 20 --scene Demo --data-dir " + data.str(), "wait 1\ndump state\n");
    auto state = nlohmann::json::parse(r.lastLine("state"));
    // At 20 frames a second each frame lasts 0.05 s, so a wait of one second takes 20 frames
    // instead of 60.
    EXPECT_EQ(state["frame"], 20);
    EXPECT_NEAR(state["time"].get<double>(), 1.0, 1e-4);
}

TEST(DriverProgram, ARunWhoseSavesFailedEndsWithCodeThreeAndSaysSo) {
    TempDir data;
    // The pattern covers the keys Blocked and BlockedToo but not Kept, so two of the three saves
    // below fail.
    ASSERT_TRUE(testing_support::blockWrites(data.path(), "Blocked%"));
    auto r = runGame("--headless --script - --scene Demo --data-dir " + data.str(),
                     "store set-int Blocked 1\nstore set-int Kept 2\nstore set-str BlockedToo x\ndump store\n");
    // The script itself is valid and runs to its end; code 3 stands for the failed saves alone,
    // unlike code 2 for a bad command.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("apextide: 2 saves failed in this run"), std::string::npos) << r.err;
    // A failed save does not stop the ones after it: Kept is set between the two blocked keys and
    // still arrives.
    EXPECT_EQ(nlohmann::json::parse(r.lastLine("store"))["Kept"], 2);
}
