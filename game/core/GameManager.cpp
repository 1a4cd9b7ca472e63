/*
 * Sets up one played level and then serves whatever runs inside it. onCreate turns the stored
 * level and shark numbers into ones this scene can honour, spawns the shark at the start point and
 * leaves only the chosen level active; a multiplayer match takes its start point from the set-up
 * object instead. The outcome is shared through _instance: the game state, the shark's controller
 * and the current LevelInfo. The revive path ends here too, in Call_VideoSuccessEvent, which puts
 * the state back to play and refills either time or health.
 */
#include "game/core/GameManager.h"

#include <string>

#include "game/core/Collaborators.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/StaticVariables.h"
#include "game/core/TimerHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/scene/Camera.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Minimap.h"

namespace apex {

GameManager* GameManager::_instance = nullptr;

// The switch has no default, so a compiler that checks enum switches can point out a state added
// later. A number outside the enum ends at "unknown".
const char* gameStateName(e_Gamestate s) {
    switch (s) {
        case e_Gamestate::GamePlay: return "GamePlay";
        case e_Gamestate::Pause: return "Pause";
        case e_Gamestate::LF: return "LF";
        case e_Gamestate::LC: return "LC";
        case e_Gamestate::Revive: return "Revive";
    }
    return "unknown";
}

// The reference is kept as a plain Component, so the PlayerShark side has to be cast for. An empty
// reference gives null, and callers test for it.
PlayerShark* GameManager::playerShark() const {
    return dynamic_cast<PlayerShark*>(scr_SharkControlls.get());
}

// The stored level must be one this scene holds; a damaged or edited save
// plays level 1 (or the scene's first level) instead, and the profile is put
// right so the rewards and unlocking match the level played.
int GameManager::chooseLevel() {
    int n = StaticVariables::mi_CurrentLevel;
    // Levels count from 1 and entries from 0: with six entries, level 6 looks at entry 5, while
    // level 7 fails the range test before the vector is touched. An entry in range can still be
    // empty.
    auto has = [&](int level) {
        return level >= 1 && level <= static_cast<int>(mlist_Levels.size()) && mlist_Levels[level - 1].get();
    };
    if (has(n)) return n;
    // Zero stands for "nothing found yet" and keeps the loop going. With entries 1 and 2 empty and
    // 3 filled, the loop stops at 3.
    int fallback = has(1) ? 1 : 0;
    for (int i = 1; !fallback && i <= static_cast<int>(mlist_Levels.size()); ++i)
        if (has(i)) fallback = i;
    // Returning 0 tells onCreate to activate no level and look for no start point. The stored
    // number is left as it was.
    if (!fallback) {
        engine::log::error("---- This scene holds no level: level " + std::to_string(n) + " cannot be played");
        return 0;
    }
    engine::log::error("---- The saved level " + std::to_string(n) + " is not in scene \"" + engine().sceneName() +
                       "\": playing level " + std::to_string(fallback));
    StaticVariables::mi_CurrentLevel = fallback;
    return fallback;
}

// This checks only that a template of that name exists; whether it makes a steerable shark shows
// on spawning, which placeShark deals with. If shark 4 is stored and has no template, 1 is written
// back and returned. Zero means no shark at all.
int GameManager::chooseShark() {
    int s = StaticVariables::mi_SelectedShark;
    if (engine().hasTemplate("PlayerShark_" + std::to_string(s))) return s;
    if (!engine().hasTemplate("PlayerShark_1")) {
        engine::log::error("---- No shark \"PlayerShark_" + std::to_string(s) + "\" nor shark 1 exists: playing without a shark");
        return 0;
    }
    engine::log::error("---- The saved shark " + std::to_string(s) + " does not exist: playing shark 1");
    StaticVariables::mi_SelectedShark = 1;
    return 1;
}

// The shark object with a controller the player steers, or null (and the
// object gone again) when the template makes none.
engine::GameObject* GameManager::spawnShark(int shark, const glm::vec3& position, const glm::quat& rotation) {
    engine::GameObject* o = engine().instantiate("PlayerShark_" + std::to_string(shark), position);
    if (!o) return nullptr;
    PlayerShark* controller = nullptr;
    // The first PlayerShark that has not been removed is taken; later ones on the same object are
    // ignored.
    for (auto& c : o->components())
        if (!c->removed())
            if (auto* p = dynamic_cast<PlayerShark*>(c.get()); p && !controller) controller = p;
    if (!controller || !controller->playerControlled()) {
        // Switched off first, so the rejected object is out of play whether or not destroy takes
        // effect at once.
        o->setActive(false);
        engine().destroy(*o);
        return nullptr;
    }
    // The facing is set before activation, so code that runs when the shark becomes active already
    // sees it.
    o->transform().setRotation(rotation);
    o->setActive(true);
    // The shared references are filled only after the checks above, so a rejected shark never
    // reaches the minimap or playerShark().
    mg_CurrentShark = o;
    if (engine::GameObject* map = scr_Map.get())
        if (auto* kit = map->getComponent<engine::Minimap>()) kit->player = o;
    scr_SharkControlls = dynamic_cast<engine::Component*>(controller);
    return o;
}

// The follow camera and the minimap pick the shark up from mg_CurrentShark.
void GameManager::placeShark(int shark, const glm::vec3& position, const glm::quat& rotation) {
    // Done before the shark test, so the camera faces the start direction even when no shark can
    // be played.
    if (engine::Camera* cam = engine::Camera::main(engine())) cam->transform().setRotation(rotation);
    if (shark <= 0) return;
    // Emptied first, so that playerShark() gives null if both attempts below fail.
    scr_SharkControlls = {};
    if (spawnShark(shark, position, rotation)) return;
    // A template name that exists but makes no steerable shark is no playable shark.
    if (shark != 1) {
        engine::log::error("---- The saved shark " + std::to_string(shark) + " is not a playable shark: playing shark 1");
        StaticVariables::mi_SelectedShark = 1;
        if (spawnShark(1, position, rotation)) return;
    }
    engine::log::error("---- Shark 1 is not a playable shark: playing without a shark");
}

void GameManager::onCreate() {
    // Set before the shark is spawned, so code that runs during spawning can already reach this
    // manager and read a valid state.
    _instance = this;
    m_GameState = e_Gamestate::GamePlay;
    // These names are how callers that work by string reach the methods, so a renamed method needs
    // its name here and at those callers kept in step.
    bind("Call_CamShakeEffect", &GameManager::Call_CamShakeEffect);
    bind("SplashEffect", &GameManager::SplashEffect);
    bind("Call_VideoSuccessEvent", &GameManager::Call_VideoSuccessEvent);

    if (StaticVariables::m_GameMode == e_GameMode::Multiplayer) {
        engine::log::info("---- AI Multiplayer");
        // The match set-up gives the start point; without one the shark starts at its object.
        glm::vec3 pos{0.f};
        glm::quat rot{1, 0, 0, 0};
        if (engine::GameObject* setup = scr_Multiplayer.get()) {
            // A child named "mt_PlayerPos" marks the start point; without one, the set-up object's
            // own position and rotation are used.
            engine::GameObject* start = setup->child("mt_PlayerPos");
            engine::GameObject& at = start ? *start : *setup;
            pos = at.transform().position();
            rot = at.transform().rotation();
        } else {
            engine::log::error("---- No match set-up in this scene: the shark starts at the origin");
        }
        placeShark(chooseShark(), pos, rot);
        // Sent after placeShark, so that the receiver finds mg_CurrentShark and the controller
        // filled in if a shark could be made.
        if (engine::GameObject* setup = scr_Multiplayer.get()) setup->sendMessage("Set_MultiplayerProperties");
    } else {
        // The test numbers overwrite the stored ones and then pass through the same checks, so a
        // test level this scene lacks also falls back.
        if (Is_Test) {
            StaticVariables::mi_CurrentLevel = mi_TestLvlNum;
            engine::log::info("---- Test Lvl Num:::: " + std::to_string(mi_TestLvlNum));
            StaticVariables::mi_SelectedShark = mi_SelectedShark;
        }
        const int n = chooseLevel();
        glm::vec3 pos{0.f};
        glm::quat rot{1, 0, 0, 0};
        // The start points run parallel to the levels but may be fewer or have gaps, hence the
        // separate range and null tests. Level 3 reads entry 2.
        if (n > 0 && n <= static_cast<int>(mt_LevelPos.size()) && mt_LevelPos[n - 1].get()) {
            pos = mt_LevelPos[n - 1]->transform().position();
            rot = mt_LevelPos[n - 1]->transform().rotation();
        } else if (n > 0) {
            engine::log::error("---- Level " + std::to_string(n) + " has no start point: the shark starts at the origin");
        }
        placeShark(chooseShark(), pos, rot);
        // All levels go off before the chosen one goes on, so just one is active whatever the
        // scene was saved with. chooseLevel has already checked that the entry is filled. With n
        // at 0, scr_LevelInfo is not set here, and the UI tests it for null.
        for (auto& level : mlist_Levels)
            if (LevelInfo* l = level.get()) l->gameObject().setActive(false);
        if (n > 0) {
            LevelInfo* chosen = mlist_Levels[n - 1].get();
            chosen->gameObject().setActive(true);
            scr_LevelInfo = chosen;
        }
    }
    if (engine::ParticleEffect* bubbles = WaterBubbles.get()) bubbles->stop();
}

// Everything is silenced before the new tracks start; stopping afterwards would cut them off as
// well. With music off, the level simply stays without them.
void GameManager::onFirstFrame() {
    SoundPlayer* sound = SoundPlayer::instance;
    if (sound) sound->Stop_AllSounds();
    if (StaticVariables::MusicOn == 1 && sound) {
        sound->Play("Sound_PlayBG");
        sound->Play(StaticVariables::m_GamePlay == e_GamePlay::Surface ? "Sound_Surface" : "Sound_UnderWater");
    }
    if (AdOrchestrator* ads = AdOrchestrator::instance) ads->RunActions(PageType::InGame, 1, 0);
}

void GameManager::onFrame() {
    // Developer keys: force a revive by time (T) or by health (H).
    if (!engine().debugInput()) return;
    // Only while the level is being played: after the outcome page it would
    // put the state back to GamePlay under the page.
    if (m_GameState != e_Gamestate::GamePlay && m_GameState != e_Gamestate::Revive) return;
    auto& in = engine().input();
    if (in.keyDown(engine::Key::T)) {
        // The flag selects the branch in Call_VideoSuccessEvent: true refills the clock, false the
        // health.
        _isTimeBasedLF = true;
        Call_VideoSuccessEvent();
    } else if (in.keyDown(engine::Key::H)) {
        _isTimeBasedLF = false;
        Call_VideoSuccessEvent();
    }
}

void GameManager::onRemoved() {
    // Cleared only while it still points here, so a manager removed late does not wipe the pointer
    // of its successor.
    if (_instance == this) _instance = nullptr;
}

// Shakes the view about x and z for half a second and leaves y alone. Without a main camera or a
// tweener nothing happens.
void GameManager::Call_CamShakeEffect() {
    engine::Camera* cam = engine::Camera::main(engine());
    engine::Tweener* tw = engine::Tweener::of(engine());
    if (!cam || !tw) return;
    engine::TweenArgs a;
    a.duration = 0.5f;
    a.ease = engine::Ease::linear;
    tw->shakeRotation(cam->gameObject(), {1.f, 0.f, 1.f}, a);
}

// The delay is passed by value because the sequence outlives the call that started it. The effect
// is looked up after the wait, so one that has gone by then is skipped.
engine::Sequence GameManager::Splash(float delay) {
    co_await engine::WaitSeconds{delay};
    if (engine::ParticleEffect* splash = WaterSplash.get()) splash->play();
}

void GameManager::SplashEffect(float _delay) { startSequence(Splash(_delay)); }

// CancelRevive has to run as part of this: with the state back at GamePlay, a Call_LF still
// waiting from the countdown would be accepted and fail the level just revived. The clock restarts
// in both branches, since Call_Revive stopped it.
void GameManager::Call_VideoSuccessEvent() {
    m_GameState = e_Gamestate::GamePlay;
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->CancelRevive();
    TimerHandler* timer = TimerHandler::_instance;
    if (_isTimeBasedLF) {
        if (timer) timer->TimeInSec = 30;
    } else {
        if (PlayerShark* shark = playerShark()) shark->setCurrentHealth(50);
        if (InGameUIHandler* ui = InGameUIHandler::_instance)
            if (engine::Image* bar = ui->im_HealthBar.get()) bar->setFillAmount(0.5f);
    }
    if (timer) timer->TimerCanRun = true;
}

// A missing level or shark is written as an empty name, so the set of keys stays the same in every
// state.
void GameManager::writeState(engine::StateWriter& w) const {
    w.set("m_GameState", gameStateName(m_GameState));
    w.set("mi_DamageScore", mi_DamageScore);
    w.set("_isTimeBasedLF", _isTimeBasedLF);
    LevelInfo* level = scr_LevelInfo.get();
    w.set("level", level ? level->gameObject().name() : std::string());
    w.set("shark", mg_CurrentShark ? mg_CurrentShark->name() : std::string());
}

}  // namespace apex
