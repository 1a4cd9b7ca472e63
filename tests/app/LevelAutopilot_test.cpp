// Every level of both modes played to its level-complete page by a pilot
// that only holds the stick and presses keys (tests/support/LevelPilot.h).
// A timer-attack level must be won with at least a fifth of its time left.
// Each run's commands are kept as a script in the build tree
// (autopilot/<scene>_<mode>_<level>.txt); a few are replayed through the
// real program, which must end on the same page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "game/core/GameManager.h"
#include "platform/core/Engine.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LevelPilot.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// Flies each listed level through the in-process harness, then judges the end state and, for
// flagged entries, repeats the run in the real program. The flight sends its commands through one
// recorder, so the text that drove the harness is the same text written to disk and fed to the
// program. State is read back as JSON from the driver, and the pilot chooses its next lines from a
// fresh object dump on every tick.
struct Played {
    const char* scene;
    int level;
    bool timer;
    bool replay;  // also played again through the program
};

// GoogleTest finds this by argument-dependent lookup and prints, say, "GamePlay_Surface timer 5"
// for a failing parameter instead of its raw bytes.
void PrintTo(const Played& r, std::ostream* os) { *os << r.scene << (r.timer ? " timer " : " career ") << r.level; }

// Names both the test case and its script file, so it must stay unique per entry. Dropping the
// nine characters of "GamePlay_" turns GamePlay_Surface, career, 14 into Surface_Career_14; a
// scene name shorter than nine characters would make substr throw.
std::string nameOf(const testing::TestParamInfo<Played>& p) {
    return std::string(p.param.scene).substr(9) + (p.param.timer ? "_Timer_" : "_Career_") + std::to_string(p.param.level);
}

// The times and the complete flag are taken the moment play stops, while last ends up holding the
// state some seconds later, when the page is checked.
struct Outcome {
    bool complete = false;
    float timeLeft = 0, limit = 0, played = 0;
    nlohmann::json last;
    std::string script;
};

Outcome fly(const Played& r) {
    testing_support::GameHarness game;
    engine::Engine& e = game.engine();
    apex::Driver& driver = game.driver();
    Outcome o;
    // A refused command fails the test but does not stop the flight, and it still goes into the
    // script.
    auto run = [&](const std::string& line) {
        std::string error;
        EXPECT_TRUE(driver.execute(line, error)) << line << ": " << error;
        o.script += line + "\n";
    };
    // Loaded directly and so absent from the script; the replay gets the same scene from its
    // --scene option.
    e.loadSceneNow(r.scene);
    for (const char* key : {"HelpDone", "HelpDoneU"}) run(std::string("store set-int ") + key + " 1");
    run("store set-str IsGotWelcomeGift true");
    run(std::string("mode ") + (r.timer ? "timer" : "career"));
    run("store set-int SelectedLevelA " + std::to_string(r.level));
    run(std::string("scene ") + r.scene);
    run("frames 2");
    testing_support::LevelPilot pilot(std::string(r.scene) == "GamePlay_Surface");
    auto state = [&] { return nlohmann::json::parse(driver.stateJson()); };
    // Read before the pilot's first move, because the same field holds the time left once play
    // ends.
    o.limit = state()["TimerHandler"]["TimeInSec"].get<float>();
    const float startedAt = state()["time"].get<float>();
    // Each tick runs 6 frames, a tenth of a second, so 3000 ticks make 300 s.
    for (int tick = 0; tick < 3000; ++tick) {  // five minutes at most
        auto* gm = apex::GameManager::_instance;
        // Winning and failing both leave GamePlay and end the loop; the state name read below
        // tells them apart.
        if (!gm || gm->m_GameState != apex::e_Gamestate::GamePlay) break;
        const auto view = testing_support::readView(nlohmann::json::parse(driver.hooks().dumpObjects()));
        const auto lines = pilot.steer(view);
        // With PILOT_TRACE set, prints about one line per second; "!" marks a target that is
        // shooting.
        if (std::getenv("PILOT_TRACE") && tick % 10 == 0) {
            const auto s = state();
            std::printf("t%d shark %.1f %.1f %.1f hp %g left %d:", tick, view.shark.x, view.shark.y, view.shark.z,
                        s["SharkControlls_New"]["mf_CurrentHeath"].get<float>(), int(view.targets.size()));
            for (auto& t : view.targets) std::printf(" %s(%.0f,%.0f,%.0f)%s", t.name.c_str(), t.at.x, t.at.y, t.at.z, t.shooting ? "!" : "");
            std::printf(" | %s\n", lines.empty() ? "" : lines[0].c_str());
        }
        for (const std::string& line : lines) run(line);
        run("frames 6");
    }
    // Must come before the wait below, or its four seconds would count in the time played.
    o.last = state();
    o.complete = o.last["GameManager"]["m_GameState"] == "LC";
    o.played = o.last["time"].get<float>() - startedAt;
    o.timeLeft = o.last["TimerHandler"]["TimeInSec"].get<float>();
    run("stick release");
    run("wait 4");
    // Changes nothing here, but makes the replayed program print the state line that the test
    // parses.
    run("dump state");
    o.last = state();
    return o;
}

class LevelAutopilot : public ::testing::TestWithParam<Played> {};

}  // namespace

TEST_P(LevelAutopilot, ThePilotReachesTheLevelCompletePage) {
    const Played r = GetParam();
    const Outcome o = fly(r);
    const std::string dir = std::string(APEX_BINARY_DIR) + "/autopilot";
    std::filesystem::create_directories(dir);
    // Written before any assertion, so a failed flight leaves its script too. The index 0 is a
    // filler that nameOf ignores.
    std::ofstream(dir + "/" + nameOf(testing::TestParamInfo<Played>(r, 0)) + ".txt") << o.script;

    ASSERT_TRUE(o.complete) << "not finished: " << o.last["LevelInfo"].dump() << " health "
                            << o.last["SharkControlls_New"]["mf_CurrentHeath"] << " state "
                            << o.last["GameManager"]["m_GameState"];
    EXPECT_EQ(o.last["InGameUIHandler"]["Obj_LC"], true);
    if (r.timer) {
        // With a limit of zero the next check would pass with nothing left.
        ASSERT_GT(o.limit, 0);
        // A limit of 120 s, for example, needs at least 24 s left.
        EXPECT_GE(o.timeLeft, 0.2f * o.limit) << "of " << o.limit << " s";
    }
    std::printf("played %s level %d in %.1f s, %.1f s left\n", r.scene, r.level, o.played, o.timeLeft);

    if (!r.replay) return;
    testing_support::TempDir data;
    // The data directory is new, so the store lines at the head of the script must set up all the
    // progress the level needs.
    auto played = testing_support::runGame(
        std::string("--headless --seed 1 --scene ") + r.scene + " --script - --data-dir " + data.str(), o.script);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    auto replay = nlohmann::json::parse(played.lastLine("state"));
    EXPECT_EQ(replay["GameManager"]["m_GameState"], "LC");
    EXPECT_EQ(replay["LevelInfo"]["_iTargetDoneCount"], o.last["LevelInfo"]["_iTargetDoneCount"]);
    EXPECT_EQ(replay["InGameUIHandler"]["Obj_LC"], true);
}

// The four replayed entries cover each scene in each mode once.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelAutopilot,
    testing::Values(Played{"GamePlay_Surface", 1, false, false}, Played{"GamePlay_Surface", 3, false, false},
                    Played{"GamePlay_Surface", 5, false, false}, Played{"GamePlay_Surface", 7, false, false},
                    Played{"GamePlay_Surface", 8, false, false}, Played{"GamePlay_Surface", 10, false, false},
                    Played{"GamePlay_Surface", 12, false, false}, Played{"GamePlay_Surface", 14, false, true},
                    Played{"GamePlay_UnderWater", 2, false, false}, Played{"GamePlay_UnderWater", 4, false, false},
                    Played{"GamePlay_UnderWater", 6, false, false}, Played{"GamePlay_UnderWater", 9, false, false},
                    Played{"GamePlay_UnderWater", 11, false, false}, Played{"GamePlay_UnderWater", 13, false, false},
                    Played{"GamePlay_UnderWater", 15, false, true},
                    Played{"GamePlay_Surface", 1, true, false}, Played{"GamePlay_Surface", 3, true, false},
                    Played{"GamePlay_Surface", 5, true, true}, Played{"GamePlay_Surface", 7, true, false},
                    Played{"GamePlay_Surface", 8, true, false}, Played{"GamePlay_Surface", 10, true, false},
                    Played{"GamePlay_UnderWater", 2, true, false}, Played{"GamePlay_UnderWater", 4, true, false},
                    Played{"GamePlay_UnderWater", 6, true, false}, Played{"GamePlay_UnderWater", 9, true, true}),
    nameOf);
