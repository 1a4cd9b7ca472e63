/*
 * Passes sign-in, achievement, score and screen requests on to the engine's games service, which
 * is looked up at each use because a run may have none. The first frame starts the service and
 * fills AchievementIds, so no achievement can be reported before it. Scores, achievements and
 * screens go out only while a player is authenticated. A successful sign-in stores a flag, and
 * that flag decides whether the next automatic sign-in is silent or interactive.
 */
#include "game/engagement/PlayServicesController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/os/WallClock.h"
#include "platform/services/games/GamesService.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

PlayServicesController* PlayServicesController::instance = nullptr;

// Registers the object twice, as the concrete controller and as the GameServices interface.
// Clearing IsCheckedSignIn gives each newly created controller one automatic sign-in attempt.
void PlayServicesController::onCreate() {
    instance = this;
    GameServices::instance = this;
    IsCheckedSignIn = false;
}

// Each pointer is cleared only while it still names this object, so a successor created before
// this removal keeps its registration.
void PlayServicesController::onRemoved() {
    if (instance == this) instance = nullptr;
    if (GameServices::instance == this) GameServices::instance = nullptr;
}

engine::games::GamesService* PlayServicesController::service() const { return engine::games::GamesService::of(engine()); }

bool PlayServicesController::authenticated() const {
    engine::games::GamesService* s = service();
    return s && s->authenticated();
}

void PlayServicesController::onFirstFrame() {
    engine::games::GamesService* s = service();
    if (!s) {
        engine::log::error("---------- play services: no game services in this run");
        return;
    }
    s->initialise(true);
    s->activate();
    s->setDefaultLeaderboard(kLeaderboardIdentifier);
    engine::log::info(std::string("---------- play services authenticated=") + (s->authenticated() ? "true" : "false"));
    // Both arrays have ten entries, so the copy fits exactly. Until it has run the ids are empty
    // strings, which Check_UnlockAchievement() refuses to report.
    std::copy(kAchievementIdentifiers.begin(), kAchievementIdentifiers.end(), AchievementIds.begin());
}

void PlayServicesController::CheckAutoSignIn() {
    if (IsCheckedSignIn) return;
    engine::KeyValueStore* store = engine().store();
    // A missing store or key reads as "false" and leads to the interactive sign-in; any other text
    // takes the silent path.
    const std::string stored = store ? store->getString(kIsGoogleAuthenticate, "false") : std::string("false");
    if (stored == "false") {
        SignIn();
    } else {
        engine::log::info("---------- play services: signing in silently");
        authenticate(true);
    }
    // Set whatever the outcome, even when there is no service, so a failed attempt is not repeated
    // here. Later attempts come through SignIn(), for example from showScreen().
    IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
    engine::log::info("---------- play services: sign in");
    if (authenticated()) return;
    authenticate(false);
}

void PlayServicesController::authenticate(bool silent) {
    engine::games::GamesService* s = service();
    if (!s) {
        engine::log::error("---------- play services: no game services to sign in to");
        return;
    }
    // The answer may arrive after this component is gone, so the callback holds a Ref and drops
    // the result when get() gives null.
    engine::Ref<PlayServicesController> self = this;
    s->authenticate(silent, [self](bool ok) {
        if (PlayServicesController* c = self.get()) c->SignInCallback(ok);
    });
}

// A failure leaves the stored flag as it was: a player who has signed in once still gets the
// silent attempt on the next run.
void PlayServicesController::SignInCallback(bool success) {
    if (!success) {
        engine::log::info("---------- play services: sign-in failed");
        return;
    }
    engine::log::info(" Signed in!");
    if (engine::KeyValueStore* store = engine().store()) store->setString(kIsGoogleAuthenticate, "true");
}

// Signed out, the press only starts a sign-in; the player presses again.
void PlayServicesController::showScreen(bool leaderboard) {
    engine::log::info(leaderboard ? "---------- play services: show leaderboard" : "---------- play services: show achievements");
    if (authenticated()) {
        // authenticated() is true only when a service exists, so service() is not null in this
        // branch.
        if (leaderboard) service()->showLeaderboardUI();
        else service()->showAchievementsUI();
        return;
    }
    SignIn();
    engine::log::info(leaderboard ? "Cannot show leaderboard: not authenticated" : "Cannot show Achievements, not logged in");
}

void PlayServicesController::ShowLeaderBoards() { showScreen(true); }
void PlayServicesController::ShowAchievements() { showScreen(false); }

// The position of the level in UnlockAchievementsInLvls selects the achievement. With {5, 10, 20},
// level 10 gives i = 1 and reports AchievementIds[1], while level 7 ends at the search. If a level
// is listed twice, its first position counts.
void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    engine::log::info("---------- play services: level " + std::to_string(LvlNo) + " completed");
    const auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
    if (it == UnlockAchievementsInLvls.end()) return;
    const auto i = static_cast<std::size_t>(it - UnlockAchievementsInLvls.begin());
    engine::log::info("---------- play services: achievement " + std::to_string(i));
    if (!authenticated()) return;
    // The level list is a vector of any length but there are ten ids, so an eleventh entry (i =
    // 10) has none and must stop here.
    if (i >= AchievementIds.size() || AchievementIds[i].empty()) {
        engine::log::error("---------- play services: level " + std::to_string(LvlNo) + " has no achievement id at position " +
                           std::to_string(i));
        return;
    }
    service()->reportProgress(AchievementIds[i], 100.0,
                              [](bool ok) { engine::log::info(std::string("Achievement unlocked ") + (ok ? "True" : "False")); });
}

// A score that arrives while signed out is dropped, not kept for later.
void PlayServicesController::SubmitScoreToLB(int score) {
    if (!authenticated()) return;
    service()->reportScore(score, kLeaderboardIdentifier,
                           [](bool ok) { engine::log::info(std::string("Score submitted to LB ") + (ok ? "True" : "False")); });
}

void PlayServicesController::writeState(engine::StateWriter& w) const {
    w.set("IsCheckedSignIn", IsCheckedSignIn);
    engine::KeyValueStore* store = engine().store();
    w.set("IsGoogleAuthenticate", store ? store->getString(kIsGoogleAuthenticate, "false") : std::string("false"));
    engine::games::GamesService* s = service();
    w.set("authenticated", s && s->authenticated());
    // Everything below needs the service, so a run without one lists only the first three values.
    if (!s) return;
    w.set("player", s->localPlayer().displayName);
    w.set("playerId", s->localPlayer().id);
    nlohmann::json unlocked = nlohmann::json::object();
    for (const auto& a : s->achievements())
        if (a.unlocked) unlocked[a.info.id] = engine::WallClock::format(a.unlockedAt);
    w.json()["unlocked"] = unlocked;
    nlohmann::json bests = nlohmann::json::object();
    for (const auto& info : s->boards())
        if (auto b = s->leaderboard(info.id)) {
            // A board without a best score is written as null, which keeps it apart from a real
            // best of 0.
            bests[info.id] = {{"best", b->best ? nlohmann::json(b->best->value) : nlohmann::json()},
                              {"submissions", b->history.size()}};
        }
    w.json()["boards"] = bests;
    // The labels are indexed by the numeric value of shownScreen(), so their order must follow
    // that enum and a new screen needs a label at its position.
    const char* screens[] = {"none", "achievements", "leaderboard", "sign-in"};
    w.set("screen", screens[static_cast<int>(s->shownScreen())]);
}

}  // namespace apex
