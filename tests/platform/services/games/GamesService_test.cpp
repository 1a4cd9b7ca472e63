/*
 * Tests the games service, with its sign-in, achievements, leaderboards and screens, on a save
 * that outlives simulated launches. A test calls start to define the content and bring the service
 * up, signs in, and sends requests whose answers arrive on the next frame. Calling start again
 * with a time relaunches on the same save, which shows what was stored and what was held in
 * memory. The clock moves when a test advances it or relaunches at a given time, so expected times
 * are exact offsets from kStart.
 */
#include "platform/services/games/GamesService.h"

#include "tests/game/engagement/EngageFixture.h"

namespace engage_test {
namespace {

using engine::games::GamesService;

class Games : public EngageFixture {
protected:
    // A launch of the service on the save, at calendar time `at`.
    void start(std::int64_t at = 0) {
        // Zero keeps the present run and its time; another value relaunches at that time before
        // the service is set up.
        if (at) relaunch(at);
        games().define({{"ach_one", "One", "the first"}, {"ach_two", "Two", "the second"}}, {{"coins", "Coins"}});
        games().initialise(true);
        games().activate();
    }
    // Runs a request and the frame that answers it.
    bool answered(const std::function<void(GamesService::Result)>& request) {
        // -1 means not answered yet, 0 refused and 1 accepted. The check before the frame catches
        // an answer given inside the call itself, and the one after it an answer that is late.
        int result = -1;
        request([&](bool ok) { result = ok ? 1 : 0; });
        EXPECT_EQ(result, -1) << "answers come at the next frame";
        frames(1);
        EXPECT_NE(result, -1) << "no answer";
        return result == 1;
    }
    bool signIn(bool silent) {
        return answered([&](GamesService::Result r) { games().authenticate(silent, std::move(r)); });
    }
    bool unlock(const std::string& id) {
        return answered([&](GamesService::Result r) { games().reportProgress(id, 100, std::move(r)); });
    }
    bool score(long long v, const std::string& board = "coins") {
        return answered([&](GamesService::Result r) { games().reportScore(v, board, std::move(r)); });
    }
    // Gives the unlock time, or -1 for an achievement that is still locked and -2 for an id that
    // is not listed, so a missing entry can't pass for a locked one.
    std::int64_t unlockedAt(const std::string& id) {
        for (const auto& a : games().achievements())
            if (a.info.id == id) return a.unlocked ? a.unlockedAt : -1;
        return -2;
    }
};

TEST_F(Games, AnAchievementUnlocksOnceAndKeepsTheTimeOfItsUnlocking) {
    start();
    ASSERT_TRUE(signIn(false));
    clock().advance(kHour);
    EXPECT_TRUE(unlock("ach_one"));
    EXPECT_EQ(unlockedAt("ach_one"), kStart + kHour);
    EXPECT_EQ(unlockedAt("ach_two"), -1);
    clock().advance(kHour);
    EXPECT_TRUE(unlock("ach_one"));  // again: accepted, nothing changes
    EXPECT_TRUE(log.contains("One was already unlocked at 2026-01-01 01:00:00"));
    EXPECT_EQ(unlockedAt("ach_one"), kStart + kHour);
    EXPECT_TRUE(answered([&](GamesService::Result r) { games().reportProgress("ach_two", 50, std::move(r)); }));
    EXPECT_EQ(unlockedAt("ach_two"), -1);  // part of a one-step achievement unlocks nothing

    // After the relaunch nobody has signed in, and the unlock is still listed with its first time.
    // The repeated and the partial report added no row.
    start(kStart + 30 * kHour);
    EXPECT_EQ(unlockedAt("ach_one"), kStart + kHour);
    EXPECT_EQ(store().rows(GamesService::kAchievementTable).size(), 1u);
}

TEST_F(Games, ALeaderboardKeepsTheBestScoreAndEverySubmission) {
    start();
    ASSERT_TRUE(signIn(false));
    // The scores fall one hour apart: 300 at kStart, 900 after 1 h, 500 after 2 h and 900 after 3
    // h. The best one keeps the time of the first 900, and the history keeps all four.
    for (long long v : {300, 900, 500, 900}) {
        EXPECT_TRUE(score(v));
        clock().advance(kHour);
    }
    auto check = [&] {
        auto b = games().leaderboard("coins");
        ASSERT_TRUE(b && b->best);
        EXPECT_EQ(b->best->value, 900);
        EXPECT_EQ(b->best->at, kStart + kHour);  // the first of the equal best ones
        ASSERT_EQ(b->history.size(), 4u);
        EXPECT_EQ(b->history[0].value, 300);
        EXPECT_EQ(b->history[3].at, kStart + 3 * kHour);
    };
    check();
    start(kStart + 100 * kHour);
    check();
    ASSERT_TRUE(signIn(true));
    // A lower score joins the end of the history and leaves the best one alone.
    EXPECT_TRUE(score(50));
    EXPECT_EQ(games().leaderboard("coins")->history.back().value, 50);
    EXPECT_EQ(games().leaderboard("coins")->best->value, 900);
}

TEST_F(Games, ASignInStandsAcrossRestartsUntilThePlayerSignsOut) {
    start();
    EXPECT_FALSE(signIn(true));  // nothing to resume on a new save
    games().signInAnswer = engine::games::SignInAnswer::Decline;
    EXPECT_FALSE(signIn(false));
    EXPECT_FALSE(games().authenticated());
    // The earlier refusal must not stick: the same service accepts the next interactive sign-in.
    games().signInAnswer = engine::games::SignInAnswer::Accept;
    EXPECT_TRUE(signIn(false));
    const std::string id = games().localPlayer().id;
    EXPECT_FALSE(id.empty());

    start(kStart + kHour);
    EXPECT_FALSE(games().authenticated());  // until the game asks
    EXPECT_TRUE(signIn(true));
    EXPECT_EQ(games().localPlayer().id, id);
    EXPECT_EQ(games().localPlayer().displayName, "Player");

    games().signOut();
    EXPECT_FALSE(games().authenticated());
    // Signing out is saved as well, so after another launch there is nothing left for a silent
    // sign-in to resume.
    start(kStart + 2 * kHour);
    EXPECT_FALSE(signIn(true));
}

TEST_F(Games, ThePromptAnswersEveryWaitingSignInOnceAndClosingItDeclines) {
    start();
    std::vector<engine::games::Screen> shown;
    games().presenter = [&](engine::games::Screen s) { shown.push_back(s); };
    games().signInAnswer = engine::games::SignInAnswer::Ask;
    std::vector<bool> answers;
    auto ask = [&] { games().authenticate(false, [&](bool ok) { answers.push_back(ok); }); };
    // Two requests wait on a single prompt. One answer settles both, and the presenter sees SignIn
    // once for the pair.
    ask();
    ask();
    frames(3);
    EXPECT_TRUE(answers.empty());  // the player has not answered yet
    EXPECT_EQ(games().shownScreen(), engine::games::Screen::SignIn);
    EXPECT_TRUE(games().answerSignIn(false));
    EXPECT_FALSE(games().answerSignIn(true));  // no prompt any more
    frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(games().authenticated());

    ask();
    // Closing declines the third request, and the fourth then opens a new prompt. Both answers
    // arrive in the same frame, in the order asked: false, then true.
    games().closeUI();  // Back on the prompt
    ask();
    ASSERT_TRUE(games().answerSignIn(true));
    frames(1);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(games().authenticated());
    using S = engine::games::Screen;
    EXPECT_EQ(shown, (std::vector<S>{S::SignIn, S::None, S::SignIn, S::None, S::SignIn, S::None}));
}

TEST_F(Games, RefusedReportsAndDamagedRowsLoseNothing) {
    start();
    // unlock and score go through answered, so a refusal is still reported to the caller on the
    // next frame.
    EXPECT_FALSE(unlock("ach_one"));  // signed out
    EXPECT_FALSE(score(10));
    EXPECT_FALSE(games().showAchievementsUI());
    ASSERT_TRUE(signIn(false));
    EXPECT_FALSE(unlock("ach_nine"));
    EXPECT_FALSE(score(10, "nope"));
    // NaN compares false with every number, so a plain range comparison could let it through; it
    // has to be refused like an unknown id.
    EXPECT_FALSE(answered([&](GamesService::Result r) { games().reportProgress("ach_one", std::nan(""), std::move(r)); }));
    EXPECT_TRUE(log.contains("no achievement 'ach_nine'"));
    EXPECT_TRUE(log.contains("no leaderboard 'nope'"));
    EXPECT_TRUE(store().rows(GamesService::kAchievementTable).empty());
    EXPECT_TRUE(store().rows(GamesService::kScoreTable).empty());

    ASSERT_TRUE(unlock("ach_one"));
    ASSERT_TRUE(score(700));
    // Five rows are damaged in different ways: broken JSON, an achievement that is not defined, a
    // score that is text, a key without a number, and a player row that is an array. Each gives
    // one error line at the next start.
    store().putRow(GamesService::kAchievementTable, "ach_two", "{not json");
    store().putRow(GamesService::kAchievementTable, "ach_gone", R"({"unlocked_at":5})");
    store().putRow(GamesService::kScoreTable, "coins/000000000007", R"({"score":"lots","at":1})");
    store().putRow(GamesService::kScoreTable, "coins/x", R"({"score":1,"at":1})");
    store().putRow(GamesService::kPlayerTable, "local", "[]");
    log.clear();
    start(kStart + kHour);
    EXPECT_EQ(log.count("[error] games: the saved"), 5);
    EXPECT_EQ(unlockedAt("ach_one"), kStart);
    EXPECT_EQ(unlockedAt("ach_two"), -1);
    EXPECT_EQ(games().leaderboard("coins")->history.size(), 1u);
    EXPECT_FALSE(signIn(true));  // the damaged player row stands for no sign-in
    ASSERT_TRUE(signIn(false));
    ASSERT_TRUE(score(800));  // numbered after the damaged row, which stays
    // The scores 700 and 800 plus two damaged rows make 4; ach_one plus two damaged rows make 3.
    // Damaged rows are skipped when read but not deleted.
    EXPECT_EQ(store().rows(GamesService::kScoreTable).size(), 4u);
    EXPECT_EQ(store().rows(GamesService::kAchievementTable).size(), 3u);
}

TEST_F(Games, TheScreensOpenOnlyForASignedInPlayerAndSayWhichIsUp) {
    std::vector<engine::games::Screen> shown;
    start();
    games().presenter = [&](engine::games::Screen s) { shown.push_back(s); };
    games().setDefaultLeaderboard("coins");
    EXPECT_FALSE(games().showLeaderboardUI());
    ASSERT_TRUE(signIn(false));
    EXPECT_TRUE(games().showLeaderboardUI());
    EXPECT_EQ(games().shownBoard(), "coins");
    EXPECT_FALSE(games().showLeaderboardUI("nope"));
    EXPECT_TRUE(games().showAchievementsUI());
    games().closeUI();
    EXPECT_TRUE(games().showAchievementsUI());
    games().sceneUnloading();
    using S = engine::games::Screen;
    // Refused calls leave no entry, and going from one screen straight to another adds no None
    // between them. The two None entries come from closeUI and sceneUnloading.
    EXPECT_EQ(shown, (std::vector<S>{S::Leaderboard, S::Achievements, S::None, S::Achievements, S::None}));
}

}  // namespace
}  // namespace engage_test
