// Level 1 played the way a player does: the shark is steered with the
// on-screen stick to every person until the level-complete page opens. The
// stick commands come from a small autopilot that looks at the shark and its
// nearest prey every tenth of a second; the commands it gave are written
// out as a script, and the real program replaying that script must end on
// the same page (the game is deterministic).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "content/Game.h"
#include "game/core/GameManager.h"
#include "game/core/StaticVariables.h"
#include "game/shark/SharkControlls_New.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "tests/support/Autopilot.h"
#include "tests/support/RunProgram.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"

namespace {

struct Game {
    testing_support::GameHarness harness;
    engine::Engine* e = &harness.engine();
    std::string script;

    Game() { e->loadSceneNow("GamePlay_Surface"); }
    void run(const std::string& line) {
        std::string error;
        ASSERT_TRUE(harness.driver().execute(line, error)) << line << ": " << error;
        script += line + "\n";
    }
    nlohmann::json state() { return nlohmann::json::parse(harness.driver().stateJson()); }
};

}  // namespace


TEST(LevelOnePlay, TheStickCatchesEveryPersonAndTheLevelCompletes) {
    std::string script;
    {
        Game g;
        g.run("frames 1");
        g.run("click Btn_Help");
        bool complete = false;
        for (int tick = 0; tick < 1800 && !complete; ++tick) {  // three minutes at most
            auto* shark = apex::SharkControlls_New::_instance;
            ASSERT_NE(shark, nullptr);
            const std::string steer = testing_support::stickTowardsPrey(*g.e, *shark);
            g.run(steer.empty() ? "stick release" : steer);
            g.run("frames 6");
            complete = g.state()["GameManager"]["m_GameState"] == "LC";
        }
        ASSERT_TRUE(complete) << "the hunt did not finish: " << g.state()["LevelInfo"].dump();
        g.run("stick release");
        g.run("wait 4");
        auto s = g.state();
        EXPECT_EQ(s["InGameUIHandler"]["Obj_LC"], true);
        EXPECT_EQ(s["LevelInfo"]["_iTargetDoneCount"], 7);
        EXPECT_EQ(s["StaticVariables"]["mi_UnlockedLevelsCr"], 2);
        EXPECT_GT(s["StaticVariables"]["mi_TotalCoins"].get<int>(), 300 + 700);
        g.run("dump state");
        script = g.script;
    }
    // Keep the recorded hunt for people to watch or replay.
    std::ofstream(std::string(APEX_BINARY_DIR) + "/level1-hunt.txt") << script;

    testing_support::TempDir data;
    auto r = testing_support::runGame("--headless --seed 1 --scene GamePlay_Surface --script - --data-dir " + data.str(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto replay = nlohmann::json::parse(r.lastLine("state"));
    EXPECT_EQ(replay["GameManager"]["m_GameState"], "LC");
    EXPECT_EQ(replay["LevelInfo"]["_iTargetDoneCount"], 7);
}
