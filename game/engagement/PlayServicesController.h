#pragma once
// The game's side of the platform's game services: signs the player in
// (interactively the first time, silently once a sign-in has succeeded),
// unlocks the achievement of a configured level when it is completed,
// submits the coin balance to the leaderboard and opens the services'
// achievement and leaderboard screens. The ad orchestrator is its caller.
#include <array>
#include <string>
#include <vector>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine::games {
class GamesService;
}

namespace apex {

class PlayServicesController : public engine::Component, public GameServices {
public:
    static PlayServicesController* instance;

    // Level numbers that unlock an achievement; entry i goes with achievement i.
    std::vector<int> UnlockAchievementsInLvls;
    std::array<std::string, 10> AchievementIds;
    bool IsCheckedSignIn = false;

    // The game's identifiers at the game services.
    static constexpr std::array<const char*, 10> kAchievementIdentifiers{
        "CgkIx9Tq4LkKEAIQAQ", "CgkIx9Tq4LkKEAIQAg", "CgkIx9Tq4LkKEAIQAw", "CgkIx9Tq4LkKEAIQBA", "CgkIx9Tq4LkKEAIQBQ",
        "CgkIx9Tq4LkKEAIQBg", "CgkIx9Tq4LkKEAIQBw", "CgkIx9Tq4LkKEAIQCA", "CgkIx9Tq4LkKEAIQCQ", "CgkIx9Tq4LkKEAIQCg"};
    static constexpr const char* kLeaderboardIdentifier = "CgkIx9Tq4LkKEAIQCw";
    static inline const std::string kIsGoogleAuthenticate = "IsGoogleAuthenticate";

    void CheckAutoSignIn() override;
    void SignIn();
    void SignInCallback(bool success);
    void ShowLeaderBoards() override;
    void ShowAchievements() override;
    void Check_UnlockAchievement(int LvlNo) override;
    void SubmitScoreToLB(int score) override;

    bool authenticated() const;

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    const char* stateName() const override { return "PlayServicesController"; }
    void writeState(engine::StateWriter& w) const override;

private:
    engine::games::GamesService* service() const;
    void authenticate(bool silent);
    void showScreen(bool leaderboard);
};

}  // namespace apex
