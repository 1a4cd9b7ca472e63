// Long played levels compared with recorded runs: the same seed and the same
// stick must give the same `dump state`, byte for byte, every 30 s of a
// 600 s run. Engine work that must not change what the game does (the frame
// loop, caches, skipped drawing work) is held to this.
//
// When gameplay changes on purpose, record the runs again:
//   APEX_UPDATE_GOLDEN=1 ./build/apex_tests --gtest_filter='GoldenState*'
// and commit the changed files under tests/app/golden/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/shark/SharkControlls_New.h"
#include "platform/render/Renderer.h"
#include "tests/support/Autopilot.h"
#include "tests/support/GameHarness.h"

namespace {

struct PlayedLevel {
    const char* scene;
    int level;
};

void PrintTo(const PlayedLevel& r, std::ostream* os) { *os << r.scene << " level " << r.level; }

std::string goldenPath(const PlayedLevel& r) {
    return std::string(APEX_SOURCE_DIR) + "/tests/app/golden/" + r.scene + "_" + std::to_string(r.level) + ".state";
}

// Where every active tagged object is, in name order so that the order the
// scene makes its objects in does not matter.
std::string placedObjects(engine::Engine& e) {
    std::vector<std::string> rows;
    char row[256];
    for (auto& o : e.objects()) {
        if (o->removed() || !o->activeInHierarchy() || o->tag() == "Untagged") continue;
        glm::vec3 p = o->transform().position();
        std::snprintf(row, sizeof row, "%s/%s@%.9g,%.9g,%.9g", o->name().c_str(), o->tag().c_str(), p.x, p.y, p.z);
        rows.emplace_back(row);
    }
    std::sort(rows.begin(), rows.end());
    std::string out = "objects";
    for (auto& r : rows) out += " " + r;
    return out;
}

// Both the recording and the check play this: every tenth of a second the
// stick turns the shark towards the nearest person (or sweeps round when
// none is left); a finished or failed level is played again, so the whole
// run keeps the game busy.
std::string playLevel(const PlayedLevel& r) {
    testing_support::GameHarness harness(7);
    engine::Engine& e = harness.engine();
    auto& driver = harness.driver();
    std::string out;
    auto run = [&](const std::string& line) {
        std::string error;
        EXPECT_TRUE(driver.execute(line, error)) << line << ": " << error;
    };
    run("store set-int HelpDone 1");
    run("store set-int HelpDoneU 1");
    run("store set-int SelectedLevelA " + std::to_string(r.level));
    run(std::string("scene ") + r.scene);
    char line[64];
    int over = 0;
    for (int tick = 1; tick <= 6000; ++tick) {
        auto* gm = apex::GameManager::_instance;
        auto* shark = apex::SharkControlls_New::_instance;
        const bool playing = gm && gm->m_GameState == apex::e_Gamestate::GamePlay;
        if (!playing && ++over == 30) {
            over = 0;
            run("store set-int SelectedLevelA " + std::to_string(r.level));
            run(std::string("scene ") + r.scene);
        } else if (playing && shark) {
            over = 0;
            std::string steer = testing_support::stickTowardsPrey(e, *shark);
            if (steer.empty()) {
                std::snprintf(line, sizeof line, "stick %.2f 0.70", std::sin(tick * 0.05));
                steer = line;
            }
            run(steer);
        }
        run("frames 6");
        if (tick % 300 == 0) out += driver.stateJson() + "\n" + placedObjects(e) + "\n";
    }
    return out;
}

// Drawing readies looks (joints, ...) that nothing the game decides may read:
// the same play drawn now and then, off screen, must leave the same state.
TEST(GoldenState, DrawnFramesChangeNothingTheGameReads) {
    auto play = [](bool drawn, bool* couldDraw) {
        const char* was = std::getenv("SDL_VIDEODRIVER");
        const std::string saved = was ? was : "";
        if (drawn) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        testing_support::GameHarness harness(7);
        if (!was) unsetenv("SDL_VIDEODRIVER");
        else setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        engine::Engine& e = harness.engine();
        auto* renderer = e.system<engine::Renderer>();
        *couldDraw = renderer && renderer->active();
        std::string error;
        for (const char* line : {"store set-int HelpDone 1", "scene GamePlay_Surface"})
            EXPECT_TRUE(harness.driver().execute(line, error)) << error;
        for (int tick = 0; tick < 50; ++tick) {
            if (auto* shark = apex::SharkControlls_New::_instance) {
                const std::string steer = testing_support::stickTowardsPrey(e, *shark);
                if (!steer.empty()) {
                    EXPECT_TRUE(harness.driver().execute(steer, error)) << error;
                }
            }
            EXPECT_TRUE(harness.driver().execute("frames 6", error)) << error;
            if (drawn && *couldDraw) renderer->render();
        }
        return harness.driver().stateJson() + "\n" + placedObjects(e);
    };
    bool drew = false, unused = false;
    const std::string drawn = play(true, &drew);
    if (!drew) GTEST_SKIP() << "no off-screen GL context here";
    EXPECT_EQ(drawn, play(false, &unused));
}

class GoldenState : public ::testing::TestWithParam<PlayedLevel> {};

TEST_P(GoldenState, SixHundredSecondsPlayAsRecorded) {
    const PlayedLevel r = GetParam();
    const std::string played = playLevel(r);
    const std::string path = goldenPath(r);
    if (std::getenv("APEX_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << played;
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no recording at " << path << " (make it with APEX_UPDATE_GOLDEN=1)";
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string want = recorded.str();
    if (played == want) return;
    // Name the first dump that differs and where, not two huge lines.
    std::istringstream a(played), b(want);
    std::string la, lb;
    for (int n = 1;; ++n) {
        la.clear(), lb.clear();
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) break;
        if (la == lb) continue;
        std::size_t at = 0;
        while (at < la.size() && at < lb.size() && la[at] == lb[at]) ++at;
        std::size_t from = at > 120 ? at - 120 : 0;
        FAIL() << "line " << n << " (the dump at " << (n + 1) / 2 * 30 << " s) differs at byte " << at << "\n  played:   ..."
               << la.substr(from, 240) << "\n  recorded: ..." << lb.substr(from, 240);
    }
    FAIL() << "the runs differ in length";
}

INSTANTIATE_TEST_SUITE_P(Levels, GoldenState,
                         ::testing::Values(PlayedLevel{"GamePlay_Surface", 1}, PlayedLevel{"GamePlay_Surface", 8},
                                           PlayedLevel{"GamePlay_Surface", 14}, PlayedLevel{"GamePlay_UnderWater", 2},
                                           PlayedLevel{"GamePlay_UnderWater", 9}, PlayedLevel{"GamePlay_UnderWater", 15}),
                         [](const auto& info) {
                             return std::string(info.param.scene).substr(9) + "_" + std::to_string(info.param.level);
                         });

}  // namespace
