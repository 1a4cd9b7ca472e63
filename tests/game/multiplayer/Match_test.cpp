// The AI rival match played in the real game: spawning, the rivals' draw,
// chase and consumption, their contacts, the tally and the result page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "content/GamePlayScene.h"
#include "game/core/GameManager.h"
#include "game/core/LevelInfo.h"
#include "game/core/StaticVariables.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/multiplayer/AISharkControlls.h"
#include "game/shark/SharkControlls_New.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "game/targets/ScubaDiver.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace apex;

// The harness is built in SetUp, after the members, so log already captures while the game starts
// and still does when TearDown destroys it.
class Match : public ::testing::Test {
public:
    std::unique_ptr<testing_support::GameHarness> game;
    engine::log::Capture log;

    void SetUp() override { game = std::make_unique<testing_support::GameHarness>(); }
    void TearDown() override { game.reset(); }
    engine::Engine& e() { return game->engine(); }

    // Builds the match of `level` with `rivals` rivals and runs its first frame.
    void play(e_GamePlay play, int level, int rivals = 4) {
        // The statics are set before the load, so that the scene finds them when it starts. A test
        // may call play again; each call loads the scene anew.
        StaticVariables::m_GameMode = e_GameMode::Multiplayer;
        StaticVariables::m_GamePlay = play;
        StaticVariables::mi_CurrentLevel = level;
        // The scene is loaded as the game loads it; the rival count is set before it starts.
        e().loadSceneNow(std::string(play == e_GamePlay::Surface ? kSurfaceScene : kUnderWaterScene));
        // Rivals are spawned as the scene starts; a different count replaces them.
        if (rivals != 4) match().respawnRivals(rivals);
        e().runFrame(1.f / 60.f);
    }
    void seconds(double s) {
        // Rounds to the nearest whole number of fixed steps. Plain truncation could lose a step
        // when the division comes out just below a whole number.
        for (int i = 0, n = static_cast<int>(std::lround(s / engine::Time::kFixedStep)); i < n; ++i)
            e().runFrame(engine::Time::kFixedStep);
    }
    AIMultiPlayerSetup& match() { return *AIMultiPlayerSetup::_instance; }
    // at() throws on an index with no rival instead of reading past the list.
    AISharkControlls& rival(int i = 0) { return *match().rivals().at(static_cast<std::size_t>(i)); }
    GameManager& gm() { return *GameManager::_instance; }
    // Gives the first match in the engine's object order, or null. Removed objects can still be
    // listed, so they are skipped along with inactive ones.
    engine::GameObject* tagged(const char* tag) {
        for (auto& o : e().objects())
            if (!o->removed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
        return nullptr;
    }
};

TEST_F(Match, RivalsSpawnOnWholeOffsetsAlongZAndNoneMeansASoloHunt) {
    play(e_GamePlay::Surface, 1, 0);
    EXPECT_TRUE(match().rivals().empty());
    EXPECT_EQ(e().findComponents<AISharkControlls>().size(), 0u);
    EXPECT_EQ(match()._iTotalTargets, 7);  // the player hunts alone
    EXPECT_FALSE(match().mb_MatchOver);

    // Sixty rivals give many draws over the thirty whole offsets from -15 to 14. The log has been
    // open since before the first load, so spawn lines written earlier are checked too.
    play(e_GamePlay::Surface, 1, 60);
    const glm::vec3 start = match().mt_PlayerPos->transform().position();
    ASSERT_EQ(match().rivals().size(), 60u);
    EXPECT_EQ(match()._opponentShark, "AIShark_1");
    bool low = false, high = false;
    for (const std::string& line : log.lines()) {
        if (line.find("-----Pos :::: ") == std::string::npos) continue;
        // The z is the number after the last comma and space; stof stops at whatever follows it.
        // With a start at 2, a logged 12 gives the offset 10. The comparison with round is exact,
        // so it relies on start.z adding and subtracting without a rounding error.
        const float z = std::stof(line.substr(line.rfind(", ") + 2)) - start.z;
        EXPECT_EQ(z, std::round(z)) << line;
        EXPECT_GE(z, -15.f);
        EXPECT_LE(z, 14.f);
        // Gathered over the lines, because the range checks alone would also pass if the outermost
        // offsets were never drawn.
        low |= z == -15.f;
        high |= z == 14.f;
    }
    EXPECT_TRUE(low && high) << "both ends of the offsets are drawn";
    // Each rival has its own list of ten: one name gone from it.
    for (AISharkControlls* r : match().rivals()) {
        EXPECT_FALSE(r->ms_SharkName.empty());
        EXPECT_EQ(r->AI_Sharknames.size(), 9u);
    }
}

TEST_F(Match, ARivalReachingAnUntouchedPersonRemovesItWithoutACount) {
    play(e_GamePlay::Surface, 1);
    seconds(1.1);  // the first draw
    AISharkControlls& r = rival();
    // Overwrites the random draw, so that the rival's target is the first person in the list
    // whatever was picked.
    r._rand = 0;
    r._Htarget = 0;
    HumanBehaviorHandler* person = match().mlist_Humans[0].get();
    ASSERT_TRUE(person);
    // A reference that turns false once its object is destroyed; a plain pointer would dangle
    // after the rival has taken the person.
    engine::ObjectRef gone(&person->gameObject());
    const std::size_t before = match().mlist_Humans.size();
    // Put the rival right beside it: the agent's path is short at once.
    r.m_Agent->warp(person->transform().position() + glm::vec3(2.5f, 0, 0));
    // Sets the path again from the new place, about 2.5 long, instead of relying on the one from
    // before the warp.
    r.m_Agent->setDestination(person->transform().position());
    seconds(0.2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(match().mlist_Humans.size(), before - 1);
    // At least one, since the rival has also been hunting on its own for the first 1.1 seconds.
    EXPECT_GE(r._iKilledCount, 1);
    // Reaching a person raises the rival's own tally and leaves the match's count alone. A touch
    // through touchObject does raise that count, as the next test shows.
    EXPECT_EQ(match()._iTargetDoneCount, 0);
}

TEST_F(Match, APersonGrabbedByARivalAndTouchedByThePlayerCountsOnce) {
    play(e_GamePlay::Surface, 1);
    engine::GameObject& person = match().mlist_Humans[1]->gameObject();
    const int score = gm().mi_DamageScore;
    // The order matters: the rival's touch claims the person, and the player's touch then finds it
    // taken.
    rival().touchObject(person);
    SharkControlls_New::_instance->touchObject(person);
    EXPECT_EQ(match()._iTargetDoneCount, 1);
    EXPECT_EQ(match().mi_PlayerCount, 0) << "the rival had it first";
    EXPECT_EQ(gm().mi_DamageScore, score + 100) << "a rival's pop-up adds to the player's hit score";
    // Still the rival's child after the player's touch, so the person does not change hands.
    EXPECT_EQ(person.parent(), &rival().gameObject());
}

TEST_F(Match, ABoatSunkInAMatchChangesNoCounter) {
    play(e_GamePlay::Surface, 14);
    ASSERT_FALSE(match().mlist_Boats.empty());
    LevelInfo& level = *gm().scr_LevelInfo.get();
    const int boats = level.mi_BoatsCount, done = level._iTargetDoneCount;
    BoatHandler& boat = *match().mlist_Boats[0].get();
    rival().touchObject(boat.gameObject());
    EXPECT_TRUE(boat.mb_Rammed);
    SharkControlls_New::_instance->touchObject(match().mlist_Boats[1]->gameObject());
    // Leaves time for anything delayed by the sinking, so that a late change to a counter would
    // show as well.
    seconds(3);
    EXPECT_EQ(match()._iTargetDoneCount, 0);
    EXPECT_EQ(level.mi_BoatsCount, boats);
    EXPECT_EQ(level._iTargetDoneCount, done);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
}

TEST_F(Match, ARivalAtNoHealthTouchedByAMineStaysAtNone) {
    play(e_GamePlay::Surface, 7);
    AISharkControlls& r = rival();
    // A mine takes 20, so 5 would become -15 without the clamp. The second mine then starts from
    // exactly 0.
    r.mf_CurrentHeath = 5;
    engine::GameObject* mine = tagged("Bomb");
    ASSERT_TRUE(mine);
    r.touchObject(*mine);
    EXPECT_EQ(r.mf_CurrentHeath, 0.f) << "clamped, not -15";
    // Looked up again, because the first mine may not outlast its contact.
    mine = tagged("Bomb");
    ASSERT_TRUE(mine);
    r.touchObject(*mine);
    EXPECT_EQ(r.mf_CurrentHeath, 0.f);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay) << "a rival's mine costs the player nothing";
}

TEST_F(Match, ADiverBittenByARivalKeepsItsVolumeAndIsCountedOnce) {
    play(e_GamePlay::UnderWater, 4);
    LevelInfo& level = *gm().scr_LevelInfo.get();
    engine::GameObject* diver = tagged("Scuba");
    ASSERT_TRUE(diver);
    auto* volume = diver->getComponent<engine::Collider>();
    const int divers = level.mi_ScubaCount, score = gm().mi_DamageScore;
    rival().touchObject(*diver);
    rival(1).touchObject(*diver);
    EXPECT_TRUE(volume->isActiveAndEnabled());
    // Two bites take one diver off the count but add the pop-up's 100 twice, which makes the 200
    // below.
    EXPECT_EQ(level.mi_ScubaCount, divers - 1);
    EXPECT_EQ(gm().mi_DamageScore, score + 200) << "every bite repeats the pop-up";
}

TEST_F(Match, ARivalWhoseTargetVanishedDrawsAgainWithinASecond) {
    play(e_GamePlay::Surface, 14);
    seconds(1.1);
    for (AISharkControlls* r : match().rivals()) {
        // The flag is true while a rival has something to go for and false when nothing is left,
        // as the end of this test checks.
        ASSERT_TRUE(r->_canTakeTarget);
        // Several rivals can share a target. Once the first has had it destroyed, the reference
        // gives null for the others, and the check prevents a second destroy.
        if (engine::GameObject* t = r->_tTargetpos.get()) e().destroyNow(*t);
    }
    seconds(1);
    for (AISharkControlls* r : match().rivals()) {
        EXPECT_TRUE(r->_tTargetpos.get()) << r->ms_SharkName << " has a target again";
        EXPECT_TRUE(r->_canTakeTarget);
    }
    // With nothing left at all, rivals wait and the match is decided.
    for (auto& h : match().mlist_Humans)
        if (h) e().destroyNow(h->gameObject());
    for (auto& b : match().mlist_Boats)
        if (b) e().destroyNow(b->gameObject());
    // Longer than the second a rival may take to draw again, so each has had the chance to find
    // nothing.
    seconds(1.5);
    for (AISharkControlls* r : match().rivals()) EXPECT_FALSE(r->_canTakeTarget);
    EXPECT_TRUE(match().mb_MatchOver);
}

TEST_F(Match, AWholeMatchPlayedHeadlessEndsOnTheResultPage) {
    play(e_GamePlay::Surface, 14);
    // Read before the match, since the total already includes the reward when the result page is
    // up.
    const int coins = StaticVariables::mi_TotalCoins;
    // At most 180 simulated seconds, so a match that never ends fails at the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 180 && !match().mb_MatchOver; ++i) seconds(1);
    ASSERT_TRUE(match().mb_MatchOver);
    EXPECT_TRUE(match().mg_ResultPage->activeSelf());
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    EXPECT_EQ(match().mlist_Humans.size() + match().mlist_Boats.size(), 0u);
    // A row per shark, most first, the player's among them.
    std::vector<std::string> names;
    // Starts at the largest int, so that the first row passes whatever its count is.
    int last = INT_MAX;
    for (const auto& row : match().mlist_ResultRows) {
        if (!row.row->activeSelf()) continue;
        names.push_back(row.name->text);
        const int count = std::stoi(row.count->text);
        EXPECT_LE(count, last) << row.name->text;
        last = count;
    }
    // Four rivals and the player make five, exactly the rows the page has. With more sharks some
    // would have no row and this would not hold.
    EXPECT_EQ(names.size(), match().rivals().size() + 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "You"), names.end());
    for (AISharkControlls* r : match().rivals())
        EXPECT_NE(std::find(names.begin(), names.end(), r->ms_SharkName), names.end());
    EXPECT_EQ(match().mi_MatchReward, gm().mi_DamageScore);
    EXPECT_EQ(StaticVariables::mi_TotalCoins, coins + match().mi_MatchReward);
    EXPECT_TRUE(log.contains("---- MMMM Check here Who is Winner"));
}

}  // namespace

namespace {

// The result page's rows as "rank name count", with "*" for a leader's cup.
std::vector<std::string> shownRows(const AIMultiPlayerSetup& m) {
    std::vector<std::string> out;
    for (const auto& row : m.mlist_ResultRows) {
        if (!row.row->activeSelf()) continue;
        const std::string rank = row.cup->activeSelf() ? "*" : row.rank->text;
        // The mark comes from the bold name alone, so the expected rows also check that the
        // player's row stands out.
        out.push_back(rank + " " + row.name->text + " " + row.count->text + (row.name->bold ? " (you)" : ""));
    }
    return out;
}

}  // namespace

// A rank is one more than the number of sharks with a higher count: behind two leaders on 3, a
// count of 2 is third. Leaders share the cup unless their count is 0. With seven sharks and five
// rows, the four best are shown and the player, ranked 7, takes the fifth, so E and F drop out
// although they beat the player.
TEST_F(Match, TheResultPageRanksTheSharksAndKeepsThePlayersRow) {
    using S = AIMultiPlayerSetup::Standing;
    struct Case {
        const char* why;
        std::vector<S> standings;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"leaders tied",
         {{"You", 2, true}, {"Fin", 3}, {"Razor", 3}, {"Jaws", 0}},
         {"* Fin 3", "* Razor 3", "3 You 2 (you)", "4 Jaws 0"}},
        {"the player first among equals", {{"You", 3, true}, {"Fin", 3}}, {"* You 3 (you)", "* Fin 3"}},
        {"nobody took anything: no cup", {{"You", 0, true}, {"Fin", 0}}, {"1 You 0 (you)", "1 Fin 0"}},
        {"more sharks than rows: the player keeps the last",
         {{"You", 0, true}, {"A", 5}, {"B", 4}, {"C", 3}, {"D", 2}, {"E", 1}, {"F", 1}},
         {"* A 5", "2 B 4", "3 C 3", "4 D 2", "7 You 0 (you)"}},
    };
    play(e_GamePlay::Surface, 14);
    ASSERT_EQ(match().mlist_ResultRows.size(), 5u);
    for (const Case& c : cases) {
        // The cases refill one page, so going from four rows to two also checks that the rows left
        // over are hidden.
        match().showStandings(c.standings);
        EXPECT_EQ(shownRows(match()), c.rows) << c.why;
    }
}

TEST_F(Match, KeysReachTheResultPagesHome) {
    play(e_GamePlay::Surface, 14);
    // Removing the targets decides the match at once, which is the short way to the result page.
    for (auto& h : match().mlist_Humans)
        if (h) e().destroyNow(h->gameObject());
    for (auto& b : match().mlist_Boats)
        if (b) e().destroyNow(b->gameObject());
    seconds(1.5);
    ASSERT_TRUE(match().mg_ResultPage->activeSelf());
    // The first Return rings the page's button, the second presses it.
    for (int press = 0; press < 2; ++press) {
        e().input().tapKey(engine::Key::Return);
        seconds(0.5);
    }
    seconds(3);
    // Checks only that the match scene was left, not which scene followed.
    EXPECT_NE(e().sceneName(), kSurfaceScene) << "Home was not pressed";
}
