#pragma once
// A local game service: what a phone's game services offer a game, kept in
// the save's database. One local player signs in (interactively, or silently
// once a sign-in has succeeded on this save); achievements unlock once, with
// the calendar time; leaderboards keep every submitted score, the best one
// counting. Tables: "games_player", "games_achievements", "games_scores".
//
// The game's achievements and boards are defined first (as a service's
// console would hold them); ids the definition does not know are refused.
// Answers come back through the engine's main-thread queue at the next frame;
// what they report is already saved. The screens are drawn by whoever
// presents them (`presenter`); the service only says which one is up.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {
class WallClock;
}

namespace engine::games {

struct Player {
    std::string id;
    std::string displayName;
};

struct AchievementInfo {
    std::string id, name, description;
};

struct Achievement {
    AchievementInfo info;
    bool unlocked = false;
    std::int64_t unlockedAt = 0;  // universal seconds
};

struct LeaderboardInfo {
    std::string id, name;
};

struct Score {
    long long value = 0;
    std::int64_t at = 0;  // universal seconds
};

struct Leaderboard {
    LeaderboardInfo info;
    std::optional<Score> best;  // the highest; the earliest of equal ones
    std::vector<Score> history;  // oldest first
};

enum class Screen { None, Achievements, Leaderboard, SignIn };
enum class Announcement { SignedIn, SignedInAgain, Unlocked };
// What the local player does when asked to sign in: accept or decline at
// once, or be asked (the SignIn screen, answered by answerSignIn).
enum class SignInAnswer { Accept, Decline, Ask };

class GamesService : public EngineSystem {
public:
    using Result = std::function<void(bool success)>;

    GamesService(Engine& e, WallClock& clock);
    static GamesService* of(Engine& e) { return e.system<GamesService>(); }

    // The game's achievements and boards. An id that is empty, longer than 64
    // or not [A-Za-z0-9_-], or given twice, is left out with an error line.
    void define(const std::vector<AchievementInfo>& achievements, const std::vector<LeaderboardInfo>& boards);

    // ----- start-up: initialise, then activate (reads the save)
    void initialise(bool debugLog);
    void activate();
    bool active() const { return active_; }
    void setDefaultLeaderboard(const std::string& boardId);
    const std::string& defaultLeaderboard() const { return defaultBoard_; }

    // ----- the local player
    bool authenticated() const { return authenticated_; }
    const Player& localPlayer() const { return player_; }
    // Interactive: the player is asked (signInAnswer says how they answer).
    // Silent: succeeds only when a sign-in on this save is still standing.
    void authenticate(bool silent, Result done);
    void signOut();
    // The player's answer to the sign-in prompt; false when none is up.
    bool answerSignIn(bool accept);
    // The name a sign-in would use.
    std::string promptName() const;
    SignInAnswer signInAnswer = SignInAnswer::Accept;
    std::string displayName = "Player";  // used at the first sign-in of a save

    // ----- achievements and scores (signed in only)
    // 100 % unlocks; less is accepted and unlocks nothing. Unlocking again
    // succeeds and changes nothing (the first time is kept).
    void reportProgress(const std::string& achievementId, double percent, Result done);
    void reportScore(long long score, const std::string& boardId, Result done);

    std::vector<Achievement> achievements() const;  // in definition order
    std::optional<Leaderboard> leaderboard(const std::string& boardId) const;
    const std::vector<LeaderboardInfo>& boards() const { return boardInfo_; }

    // ----- the screens
    // Open when signed in (false and an error line otherwise); an empty board
    // is the default one. Closing the sign-in prompt declines it.
    bool showAchievementsUI();
    bool showLeaderboardUI(const std::string& boardId = "");
    void closeUI();
    Screen shownScreen() const { return screen_; }
    const std::string& shownBoard() const { return shownBoard_; }
    // Draws a screen when it opens (and Screen::None when it closes).
    std::function<void(Screen)> presenter;
    // The service's own short pop-ups, as a phone shows them over the game:
    // a sign-in's welcome and each achievement as it unlocks.
    // `name` is the player's or the achievement's.
    std::function<void(Announcement, const std::string& name)> announce;

    // A screen goes with the scene it was opened over.
    void sceneUnloading() override { closeUI(); }

    static constexpr const char* kPlayerTable = "games_player";
    static constexpr const char* kAchievementTable = "games_achievements";
    static constexpr const char* kScoreTable = "games_scores";

private:
    void load();
    void answer(Result done, bool ok);
    bool savePlayer(bool signedIn);
    void present(Screen s, const std::string& board);
    bool signInNow(bool silent);
    const AchievementInfo* findAchievement(const std::string& id) const;
    const LeaderboardInfo* findBoard(const std::string& id) const;

    Engine& engine_;
    WallClock& clock_;
    bool initialised_ = false, active_ = false, debug_ = false;
    bool authenticated_ = false, standing_ = false;  // standing: a sign-in kept in the save
    Player player_;
    std::vector<AchievementInfo> achievementInfo_;
    std::vector<LeaderboardInfo> boardInfo_;
    std::map<std::string, std::int64_t> unlocked_;              // achievement id -> time
    std::map<std::string, std::vector<Score>> scores_;          // board id -> history
    std::map<std::string, long long> nextScoreRow_;             // board id -> next row number
    std::string defaultBoard_;
    Screen screen_ = Screen::None;
    std::string shownBoard_;
    std::vector<Result> waiting_;  // interactive sign-ins waiting for the prompt
};

}  // namespace engine::games
