/*
 * Plays small levels in a scene and checks how kills turn into tallies, a completed level and a
 * reward. A test starts a level with play(), reports kills through the static ReportKill, and lets
 * time run with seconds() so that delayed checks and the page come due. The kill that leaves
 * nothing sets the LC state, at once or after the delay it was given, and the page opens two
 * seconds after that. The last tests turn to spawners, whose made objects stay out of the tally.
 * Simulated time carries over from one seconds() call to the next, so the waits within a test add
 * up.
 */
#include <set>

#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "game/core/CreateObjs.h"
#include "tests/game/core/CoreFixture.h"

using namespace core_test;
using apex::e_Gamestate;
using apex::TargetKind;

namespace {

// Adds one check to the shared fixture: the two tallies of each kind must agree with each other
// and with the grand count after every kill.
class CoreTally : public CoreFixture {
protected:
    // Destroyed + remaining per kind equals the start count, and the grand count is their sum.
    void expectInvariant(const std::array<int, 6>& atStart) {
        // The grand count is summed here from the kinds, so a kill that raised the total but not
        // its kind, or the reverse, shows up.
        int done = 0;
        for (int k = 0; k < 6; ++k) {
            auto kind = static_cast<TargetKind>(k);
            // Holds at any moment of a level: with two people at the start and one killed, 1 + 1
            // is still 2. The array must be in the order of the kind numbers, because k serves as
            // both kind and index.
            EXPECT_EQ(level().remaining(kind) + level().destroyed(kind), atStart[static_cast<std::size_t>(k)])
                << apex::targetKindName(kind);
            done += level().destroyed(kind);
        }
        EXPECT_EQ(level()._iTargetDoneCount, done);
    }
};

// Gives 7 targets: 2 fish, 2 people, 1 hunter, 1 star and the boat spawner. The first spawner
// names a group and so becomes a child of it; the second names none and adds nothing to the count.
const char* const kGroupsAndSpawners = R"({"levels": [
  {"level": 1, "fish": 2, "start": {"position": [0, 0, 0]},
   "people": [[0, 0, 5], [1, 0, 5]], "hunters": [[2, 0, 5]], "scuba": [], "stars": [[3, 1, 0]],
   "spawners": [{"kind": "Boats", "position": [0, 0, 20], "group": "boats"},
                {"kind": "Peoples", "position": [5, 0, 5], "state": "Walk"}]}
]})";

}  // namespace

// Fixes what counts as a target at the start, since every later kill is measured against these
// numbers.
TEST_F(CoreTally, StartUpCountsEveryDirectChildOfEachGroup) {
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::Surface, kGroupsAndSpawners);
    // The boat spawner sits in the boats group and counts; what spawners make never does.
    EXPECT_EQ(level().remainingString(), "1_1_2_0_1_2");
    // The six fields added up: 1 + 1 + 2 + 0 + 1 + 2 = 7.
    EXPECT_EQ(level()._iTotatlTargets, 7);
    EXPECT_EQ(level()._iTargetDoneCount, 0);
    // The person made by the second spawner is not in this list, which holds only the two laid out
    // in the group.
    EXPECT_EQ(level().mlist_Humans.size(), 2u);
    EXPECT_TRUE(level().mlist_Scubas.empty());
    // Made objects hang under the level root, not under a group.
    int madeUnderRoot = 0;
    for (auto* c : level().gameObject().children())
        if (c->getComponent<apex::HumanBehaviorHandler>() || c->getComponent<apex::BoatHandler>()) ++madeUnderRoot;
    // One person from the second spawner and one boat from the first. The people laid out in the
    // level hang under their group, so this walk over direct children does not meet them.
    EXPECT_EQ(madeUnderRoot, 2);
    // The one child is the spawner itself; the boat it made did not join the group and so cannot
    // be counted twice.
    EXPECT_EQ(level().mg_BoatsObj->children().size(), 1u);
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "0 / 7");
}

// The rows run in order on one level, so each expected string includes the kills of the rows
// before it.
TEST_F(CoreTally, EachKillMovesOneTargetOfItsKindFromRemainingToDestroyed) {
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::Surface, kGroupsAndSpawners);
    // In the order of the kind numbers: boats, hunters, people, scuba, stars, fish.
    const std::array<int, 6> atStart{1, 1, 2, 0, 1, 2};
    struct Case {
        TargetKind kind;
        bool counted;
        const char* destroyed;
    } cases[] = {
        {TargetKind::People, true, "0_0_1_0_0_0"},  {TargetKind::Fish, true, "0_0_1_0_0_1"},
        {TargetKind::Scuba, false, "0_0_1_0_0_1"},  // none in this level
        {TargetKind::People, true, "0_0_2_0_0_1"},  {TargetKind::People, false, "0_0_2_0_0_1"},  // none left
        {TargetKind::Hunters, true, "0_1_2_0_0_1"}, {TargetKind::Stars, true, "0_1_2_0_1_1"},
    };
    // A refused kill must return false and leave the string as it was: the third person finds
    // people at 0 left, and the string stays at 2 destroyed.
    for (auto& c : cases) {
        EXPECT_EQ(apex::LevelInfo::ReportKill(c.kind), c.counted) << apex::targetKindName(c.kind);
        EXPECT_EQ(level().destroyedString(), c.destroyed);
        expectInvariant(atStart);
    }
    // Five kills counted out of seven, so the level must not complete yet.
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);  // a boat and a fish are left
    EXPECT_EQ(ui().Text_TotalTargetCount->text, "5 / 7");
}

// The first kill completes the level, and the second shows that a refused kill stops before the
// completion check. Without that, any stray hit after the end would complete the level again.
TEST_F(CoreTally, KillOfAKindWithNoneLeftChangesNothingAndSkipsTheCheck) {
    play(2);  // one diver
    ASSERT_TRUE(apex::LevelInfo::ReportKill(TargetKind::Scuba));
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    EXPECT_TRUE(ui().isInvoking("Call_LC"));
    // Put the state back: a second, uncounted kill must not set LC again.
    gm().m_GameState = e_Gamestate::GamePlay;
    // The page call from the first kill is still waiting; left in place, it would make the last
    // isInvoking check fail for the wrong reason.
    ui().cancelInvoke("Call_LC");
    EXPECT_FALSE(apex::LevelInfo::ReportKill(TargetKind::Scuba));
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    EXPECT_FALSE(ui().isInvoking("Call_LC"));
    EXPECT_EQ(level()._iTargetDoneCount, 1);
}

// The state changes inside the ReportKill call, with no frame run in between; only the page waits.
TEST_F(CoreTally, LastKillSetsLCAtOnceAndOpensThePageTwoSecondsLater) {
    play(1);
    apex::LevelInfo::ReportKill(TargetKind::People);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    apex::LevelInfo::ReportKill(TargetKind::People);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    // 1.9 s is just short of the two seconds and the next 0.2 s brings the total to 2.1 s, so the
    // page must open between the two.
    seconds(1.9);
    EXPECT_FALSE(ui().Obj_LC->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(ui().Obj_LC->activeSelf());
    EXPECT_TRUE(log.contains("<color=magenta>---- STATE :::: LC</color>"));
}

// Two delays follow one another here: 2 s from the hit to the check, then 2 s from the check to
// the page.
TEST_F(CoreTally, BoatsCheckTwoSecondsAfterTheHit) {
    play(3);  // a boat and a person
    apex::LevelInfo::ReportKill(TargetKind::People);
    apex::LevelInfo::ReportKill(TargetKind::Boats, 2.f);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    // The clock reads 1.95 s here and 2.05 s after the next step, on either side of the check. The
    // page is then looked for at 3.95 s and 4.05 s.
    seconds(1.95);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    seconds(0.1);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LC);
    seconds(1.9);
    EXPECT_FALSE(ui().Obj_LC->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(ui().Obj_LC->activeSelf());
}

// The boat leaves the tally when it is hit, although its check is late, so the person killed next
// is the last target and completes the level. The boat's own check then finds nothing left for a
// second time.
TEST_F(CoreTally, ALateSecondCheckNeitherReopensThePageNorPaysTwice) {
    play(3);
    apex::LevelInfo::ReportKill(TargetKind::Boats, 2.f);     // its check comes due at 2 s
    apex::LevelInfo::ReportKill(TargetKind::People);         // completes now: page at 2 s
    seconds(5);                                              // both checks have run, rewards paid
    // Remembered after the first reward, so that the extra check below can be seen to add nothing.
    const int paid = coins();
    EXPECT_GT(paid, 0);
    level().Check_LC();                                      // and yet another one
    seconds(4);
    EXPECT_EQ(coins(), paid);
    EXPECT_EQ(log.count("<color=magenta>---- STATE :::: LC</color>"), 1);
    EXPECT_EQ(log.count("---- Total Reward ::::"), 1);
}

// With no targets left, only the failed state can keep the boat's late check from completing the
// level.
TEST_F(CoreTally, ACheckAfterTheLevelFailedLeavesItFailed) {
    play(3);
    apex::LevelInfo::ReportKill(TargetKind::Boats, 2.f);
    apex::LevelInfo::ReportKill(TargetKind::People);
    // The person's kill has already set LC and queued the page; both are undone so that the
    // failure comes first.
    gm().m_GameState = e_Gamestate::GamePlay;  // the shark died in the same moment...
    ui().cancelInvoke("Call_LC");
    ui().Call_LF();                            // ...and the level failed first
    // Long enough for the check due at 2 s and for a page it might have opened two seconds later.
    seconds(6);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::LF);
    EXPECT_FALSE(ui().Obj_LC->activeSelf());
    EXPECT_EQ(coins(), 50);
}

// Nothing is left from the first frame on, yet without a kill to start a check the level must keep
// running.
TEST_F(CoreTally, ALevelWithNothingInItNeverCompletesByItself) {
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::Surface,
         R"({"levels": [{"level": 1, "start": {"position": [0, 0, 0]}}]})");
    EXPECT_EQ(level()._iTotatlTargets, 0);
    seconds(10);
    EXPECT_EQ(gm().m_GameState, e_Gamestate::GamePlay);
    EXPECT_FALSE(ui().Obj_LC->activeSelf());
}

// Two spawners over 200 seeds make 400 draws, plenty to meet all 19 names, and fixed seeds make
// every run draw the same.
TEST_F(CoreTally, PeopleSpawnersMakeOneOfNineteenTemplatesWithTheirState) {
    const char* spawners = R"({"levels": [{"level": 1, "start": {"position": [0, 0, 0]},
        "spawners": [{"kind": "Peoples", "position": [0, 0, 0], "state": "Walk"},
                     {"kind": "Peoples", "position": [0, 0, 0], "state": "Run"}]}]})";
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // Must come before play(), because the spawners draw their template while the level
        // starts.
        e().random().seed(seed);
        play(1, apex::e_GameMode::Career, apex::e_GamePlay::Surface, spawners);
        for (auto* s : e().findComponents<apex::CreateObjs>()) {
            ASSERT_TRUE(s->_people) << "seed " << seed;
            seen.insert(s->_str);
            EXPECT_EQ(s->_people->name(), s->_str);
            auto* person = s->_people->getComponent<apex::HumanBehaviorHandler>();
            // Walk (3) is handed on; Run is not one of the states a spawner gives, so the person floats (0).
            EXPECT_EQ(static_cast<int>(person->m_HumanState),
                      s->m_PeopleBehaviorState == apex::e_PeopleBehaviorState::Walk ? 3 : 0);
        }
    }
    // 10 male and 9 female names. Comparing whole sets catches a name that is never drawn as well
    // as one that should not exist.
    std::set<std::string> all;
    for (int n = 1; n <= 10; ++n) all.insert("Char_Male_" + std::to_string(n));
    for (int n = 1; n <= 9; ++n) all.insert("Char_FeMale_" + std::to_string(n));
    EXPECT_EQ(seen, all);
}

// The x positions 1 to 4 differ, so an object made at another spawner's place would be noticed.
TEST_F(CoreTally, SpawnersOfEachKindMakeTheirTemplate) {
    const char* spawners = R"({"levels": [{"level": 1, "start": {"position": [0, 0, 0]},
        "spawners": [{"kind": "Hunters", "position": [1, 0, 0], "rotation": [0, 90, 0]},
                     {"kind": "Scuba", "position": [2, 0, 0]},
                     {"kind": "Boats", "position": [3, 0, 0]},
                     {"kind": "Stars", "position": [4, 0, 0]}]}]})";
    play(1, apex::e_GameMode::Career, apex::e_GamePlay::Surface, spawners);
    // Compared as a list, so the test also relies on the spawners being found in the order of the
    // layout.
    std::vector<std::string> made;
    for (auto* s : e().findComponents<apex::CreateObjs>()) {
        ASSERT_TRUE(s->created);
        made.push_back(s->created->tag());
        EXPECT_EQ(s->created->parent(), &level().gameObject());
        EXPECT_FLOAT_EQ(s->created->transform().position().x, s->transform().position().x);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"Hunter", "Scuba", "Boat", "Star"}));
    // Hunters are made without the spawner's turn.
    auto hunters = e().findAllWithTag("Hunter");
    ASSERT_EQ(hunters.size(), 1u);
    // The spawner was laid out with a turn of 90 degrees about y, and the hunter still faces 0.
    EXPECT_NEAR(hunters[0]->transform().eulerAngles().y, 0.f, 1e-3f);
}
