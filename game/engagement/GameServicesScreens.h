#pragma once
// The game services' own screens as this desktop shows them, drawn over the
// game: the sign-in prompt, the achievements list (unlocked ones lit with their time, locked
// ones dimmed) and the leaderboard page (the player's best, highlighted, and
// the latest submissions). The service says when a screen opens or closes;
// the page's Back button and the Back key close it through the service.
// While a screen is up it takes the keys, so the menu under it hears none.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace engine {
class Image;
class Text;
namespace games {
class GamesService;
enum class Screen;
enum class Announcement;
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
    engine::Ref<engine::Text> Text_BoardName, Text_PlayerName, Text_BestScore, Text_BestWhen, Text_NoScores, Text_Earlier;
    std::vector<ScoreRow> ScoreRows;

    // The sign-in prompt.
    engine::ObjectRef SignInPage, SignInPanel;
    engine::Ref<engine::Text> Text_SignInName;

    // The services' pop-up at the top of the screen, one at a time.
    engine::ObjectRef Toast;
    engine::Ref<engine::Image> ToastIcon;
    engine::Ref<engine::Text> Text_ToastTitle, Text_ToastLine;
    glm::vec3 ToastHome{0.f};  // where it rests, slid in from above
    // Places it may rest instead (anchor in its parent, position from there),
    // tried in order: the first that hides no shown button or text, else the
    // one that hides fewest. Empty: always ToastHome.
    struct ToastPlace {
        glm::vec2 anchor, position;
    };
    std::vector<ToastPlace> ToastPlaces;
    float ToastSeconds = 3.f;

    // Looks of the rows (the game's palette).
    glm::vec4 PlayerIconColor{1.f};
    glm::vec4 UnlockedFace{1.f}, LockedFace{1.f}, UnlockedText{1.f}, UnlockedTime{1.f}, LockedText{1.f}, BestRowFace{1.f}, RowFace{1.f};
    std::string UnlockedIcon = "ui_trophy", LockedIcon = "ui_lock", PlayerIcon = "icon_person";

    // Drawn on opening; the service's presenter.
    void Present(engine::games::Screen s);
    // The service's announcements, queued behind the one showing.
    void Announce(engine::games::Announcement a, const std::string& name);
    void Close();  // asks the service to close what is shown (the prompt: "not now")
    void SignInClick(bool accept);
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
    void slideIn(engine::GameObject* panel, glm::vec3 home, float from = 1000);
    void glideTo(engine::GameObject* panel, glm::vec3 home);
    void showNextToast();
    // The place hiding least of the page under the toast; the toast is left as it was.
    std::size_t clearestToastPlace(engine::GameObject& toast) const;
    // Slides it in there, or from where it is when it moves over.
    void restToast(engine::GameObject& toast, std::size_t place, bool moving);

    struct Pending {
        std::string title, line, icon;
    };
    std::vector<Pending> toasts_;
    double toastUntil_ = -1;  // unscaled time the shown pop-up goes
    // The page under it may change while it shows (the menu arriving): looked at again now and then.
    double toastRecheck_ = 0;
    std::size_t toastPlace_ = 0;
};

}  // namespace apex
