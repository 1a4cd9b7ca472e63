#pragma once
// The game services' own screens as this desktop shows them, drawn over the
// game: the achievements list (unlocked ones lit with their time, locked
// ones dimmed) and the leaderboard page (the player's best, highlighted, and
// the latest submissions). The service says when a screen opens or closes;
// the page's Back button and the Back key close it through the service.
// While a screen is up it takes the keys, so the menu under it hears none.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
class Text;
namespace games {
class GamesService;
enum class Screen;
}  // namespace games
}  // namespace engine

namespace apex {

class GameServicesScreens : public engine::Component {
public:
    static GameServicesScreens* instance;

    struct AchievementRow {
        engine::Ref<engine::Image> face, icon;
        engine::Ref<engine::Text> name, desc, when;
    };
    struct ScoreRow {
        engine::ObjectRef root;
        engine::Ref<engine::Image> face;
        engine::Ref<engine::Text> score, when, tag;
    };

    engine::ObjectRef AchievementsPage, AchievementsPanel;
    engine::Ref<engine::Text> Text_AchCount;
    std::vector<AchievementRow> AchievementRows;

    engine::ObjectRef LeaderboardPage, LeaderboardPanel;
    engine::Ref<engine::Text> Text_BoardName, Text_PlayerName, Text_BestScore, Text_BestWhen, Text_NoScores;
    std::vector<ScoreRow> ScoreRows;

    // Looks of the rows (the game's palette).
    glm::vec4 UnlockedFace{1.f}, LockedFace{1.f}, UnlockedText{1.f}, UnlockedTime{1.f}, LockedText{1.f}, BestRowFace{1.f}, RowFace{1.f};
    std::string UnlockedIcon = "ui_trophy", LockedIcon = "ui_lock";

    // Drawn on opening; the service's presenter.
    void Present(engine::games::Screen s);
    void Close();  // asks the service to close what is shown
    bool IsShowing() const;

    // "24 Dec 2026 · 02:10 UTC"
    static std::string whenText(std::int64_t epoch);

    void onCreate() override;
    void onRemoved() override;
    void onFrame() override;
    const char* stateName() const override { return "GameServicesScreens"; }
    void writeState(engine::StateWriter& w) const override;

private:
    engine::games::GamesService* service() const;
    void fillAchievements();
    void fillLeaderboard();
    void slideIn(engine::GameObject* panel);
};

}  // namespace apex
