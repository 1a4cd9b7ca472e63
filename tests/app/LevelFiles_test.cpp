// The level layouts are files read by the program at start: another folder
// given with --levels-dir plays its own levels, and a mistake in one entry
// is reported with the file, the level and the entry while the rest loads.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::runGame;
using testing_support::TempDir;

TEST(LevelFiles, AnotherFolderPlaysItsLevelsAndReportsItsMistakes) {
    TempDir save, levels;
    std::ofstream(levels.path() / "GamePlay_Surface.json") << R"({"levels": [
        {"level": 1, "time": 33, "start": {"position": [0, 0, -30]},
         "people": [[-8, 0, 2], [8, 0, 2], [1, 2], {"template": "Char_Male_99", "position": [0, 0, 4]}],
         "stars": [[0, 1, 0]]}]})";
    // The underwater file is missing: that scene has no levels, the surface still plays.
    auto r = runGame("--headless --scene GamePlay_Surface --data-dir " + save.path().string() + " --levels-dir " +
                         levels.path().string() + " --script -",
                     "wait 0.1\ndump state\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = (levels.path() / "GamePlay_Surface.json").string();
    EXPECT_NE(r.out.find(file + ": level 1 people 3: needs a position"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(file + ": level 1 people 4: no object template \"Char_Male_99\""), std::string::npos);
    EXPECT_NE(r.out.find("GamePlay_UnderWater.json cannot be read"), std::string::npos);
    auto state = nlohmann::json::parse(r.lastLine("state"));
    EXPECT_EQ(state["LevelInfo"]["mf_LevelTime"], 33);
    EXPECT_EQ(state["LevelInfo"]["_iTotatlTargets"], 3);
}

TEST(LevelFiles, AFolderThatIsNotThereIsAWrongValue) {
    auto r = runGame("--headless --levels-dir /nonexistent/levels --script -", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--levels-dir: '/nonexistent/levels' is not a folder"), std::string::npos) << r.err;
}
