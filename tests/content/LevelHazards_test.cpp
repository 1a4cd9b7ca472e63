// Mines and fish schools in level layouts: how they are read, what a
// mistake in them costs, and what a played level builds from them.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/LevelLayout.h"
#include "content/TargetTemplates.h"
#include "game/targets/FishBehavior.h"
#include "game/targets/SeaMine.h"
#include "platform/core/Log.h"
#include "tests/game/core/CoreFixture.h"

namespace {

// Shared by the reading test and the played one, whose expected numbers come from here. It has a
// bare mine and one with a named template, a school without a speed and one with speed 2, and no
// "fish" key at all.
const char* const kSchoolsAndMines = R"({"levels": [
  {"level": 1, "start": {"position": [0, 0, -20]}, "stars": [[0, 1, 30]],
   "mines": [[5, 0, 5], {"template": "SeaMine_Moored", "position": [-5, -4, 5]}],
   "schools": [{"position": [0, -6, 10], "points": [[10, -6, 10], [-10, -6, 10]]},
               {"position": [3, -6, 12], "points": [[3, -6, 30], [3, -6, 12]], "speed": 2}]}
]})";

// For documents with a single level. If parsing yields nothing, an empty layout is returned after
// the failed check, because front() on an empty vector is undefined.
apex::LevelLayout parseOne(const std::string& doc) {
    auto levels = apex::parseLevelLayouts(doc, "test.json");
    EXPECT_EQ(levels.size(), 1u);
    return levels.empty() ? apex::LevelLayout{} : levels.front();
}

class LevelHazards : public core_test::CoreFixture {};

}  // namespace

TEST(LevelHazardLayouts, MinesAndSchoolsAreReadAndTheirFishAreTheFishToEat) {
    engine::log::Capture log;
    apex::LevelLayout L = parseOne(kSchoolsAndMines);
    ASSERT_EQ(L.mines.size(), 2u);
    // A bare position takes the default template, while the object form names its own.
    EXPECT_EQ(L.mines[0].templateName, "SeaMine");
    EXPECT_EQ(L.mines[1].templateName, "SeaMine_Moored");
    ASSERT_EQ(L.schools.size(), 2u);
    EXPECT_EQ(L.schools[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(L.schools[1].speed, 2);
    // With no "fish" key the count is made up from the schools: two schools of 8 give 16 to eat.
    EXPECT_EQ(L.of(apex::TargetKind::Fish).count, 2 * apex::kFishPerSchool);
    EXPECT_EQ(log.count("[error]"), 0);
}

// Each case puts one mistake into an otherwise good level and checks the message along with how
// many schools, mines and fish survive it.
TEST(LevelHazardLayouts, MistakesAreNamedByFileLevelAndEntry) {
    struct Case {
        const char* level;  // the level's keys after its start
        const char* says;
        std::size_t schools, mines;
        int fish;
    } cases[] = {
        {R"("schools": [{"position": [0, 0, 0]}])", "test.json: level 1 schools 1: too few way-points", 1, 0, apex::kFishPerSchool},
        {R"("schools": [{"position": [0, 0, 0], "points": [[1, 0, 0]], "speed": 3}])", "level 1 schools 1: too few", 1, 0, apex::kFishPerSchool},
        {R"("schools": [{"points": [[1, 0, 0]]}, {"position": [0, 0, 0], "points": [[1, 0, 0]]}])",
         "level 1 schools 1: needs a position", 1, 0, apex::kFishPerSchool},
        {R"("schools": [{"position": [0, 0, 0], "points": [[1, 0]]}])", "level 1 schools 1: has a way-point", 0, 0, 0},
        {R"("fish": 9, "schools": [{"position": [0, 0, 0], "points": [[1, 0, 0]]}])",
         "level 1 fish: 9 to eat but its schools hold 8: the level cannot be completed", 1, 0, 9},
        {R"("mines": [[1, 2], [0, 0, 0]])", "level 1 mines 1: needs a position", 0, 1, 0},
        {R"("mines": {"position": [0, 0, 0]})", "level 1 mines: not a list", 0, 0, 0},
    };
    // A school with too few way-points is reported but kept, and its fish still count. One with a
    // malformed way-point is dropped with its fish, which leaves 0.
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        engine::log::Capture log;
        // The text before the case stays open inside the level, so the closing "}]}" ends the
        // level, the list and the document in turn.
        apex::LevelLayout L =
            parseOne(std::string(R"({"levels": [{"level": 1, "start": {"position": [0, 0, 0]}, )") + c.level + "}]}");
        // Exactly one message is wanted, so a mistake reported twice fails too.
        EXPECT_EQ(log.count(c.says), 1) << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_EQ(L.schools.size(), c.schools);
        EXPECT_EQ(L.mines.size(), c.mines);
        // An explicit "fish" wins over what the schools hold: 9 stays 9 although the one school
        // has 8, and only the message tells of the gap.
        EXPECT_EQ(L.of(apex::TargetKind::Fish).count, c.fish);
    }
}

TEST_F(LevelHazards, APlayedLevelBuildsItsMinesAndSchoolsWithTheirWayPoints) {
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::UnderWater, kSchoolsAndMines);
    EXPECT_EQ(level().mi_FishCount, 2 * apex::kFishPerSchool);
    // Mines are not targets: 16 fish and the one star make 17.
    EXPECT_EQ(level()._iTotatlTargets, 2 * apex::kFishPerSchool + 1);
    auto mines = e().findComponents<apex::SeaMine>();
    ASSERT_EQ(mines.size(), 2u);
    for (auto* m : mines) EXPECT_EQ(m->gameObject().parent(), &level().gameObject());
    // Schools are named by their place in the list, counted from 1, and hang directly under the
    // level.
    engine::GameObject* roaming = level().gameObject().child("School_1");
    engine::GameObject* shuttling = level().gameObject().child("School_2");
    ASSERT_TRUE(roaming && shuttling);
    EXPECT_EQ(roaming->getComponent<apex::FishBehavior>()->mt_MovePoints.size(), 2u);
    // The school given speed 2 carries FishBehavior1, while the one without a speed carries
    // FishBehavior.
    auto* shuttle = shuttling->getComponent<apex::FishBehavior1>();
    ASSERT_NE(shuttle, nullptr);
    EXPECT_FLOAT_EQ(shuttle->speed, 2);
    int fish = 0;
    // compareTag gives a bool, so each child tagged Fish adds one and other children add nothing.
    for (engine::GameObject* c : roaming->children()) fish += c->compareTag("Fish");
    EXPECT_EQ(fish, apex::kFishPerSchool);
    seconds(1);
    // Only the distance from the start is checked, about one unit after a second, not the
    // direction taken.
    EXPECT_NEAR(glm::distance(roaming->transform().position(), glm::vec3(0, -6, 10)), 1, 0.05f);
    // It starts at z 12, so one second at speed 2 puts it at 14, on its way to z 30.
    EXPECT_NEAR(shuttling->transform().position().z, 14, 0.05f) << "toward its second way-point at 2 a second";
}

// "Star" is a template that exists but makes no mine. That entry alone is dropped: the bare mine
// after it is still built, and the star target is untouched.
TEST_F(LevelHazards, AMineOfAnUnknownTemplateIsLeftOutAndTheLevelPlays) {
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::UnderWater,
         R"({"levels": [{"level": 1, "start": {"position": [0, 0, 0]}, "stars": [[0, 1, 0]],
             "mines": [{"template": "Star", "position": [0, 0, 5]}, [2, 0, 5]]}]})");
    EXPECT_EQ(log.count("level 1 mines 1: \"Star\" is not a sea mine; left out"), 1);
    EXPECT_EQ(e().findComponents<apex::SeaMine>().size(), 1u);
    EXPECT_EQ(level().mi_StarsCount, 1);
}
