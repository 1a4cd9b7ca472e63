#pragma once
// The controller of one played level: places the chosen shark at the chosen
// level's start point, activates that level, holds the game state every
// in-level behaviour consults and the level's hit score, plays the shared
// effects and carries out a successful revive.
#include <cstdint>
#include <vector>

#include "game/core/LevelInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/media/ParticleEffect.h"

namespace apex {

class PlayerShark;

enum class e_Gamestate : std::int32_t { GamePlay = 0, Pause = 1, LF = 2, LC = 3, Revive = 4 };
const char* gameStateName(e_Gamestate s);

class GameManager : public engine::Component {
public:
    static GameManager* _instance;

    e_Gamestate m_GameState = e_Gamestate::GamePlay;
    engine::ObjectRef scr_Joystick;                     // the on-screen stick's object
    engine::Ref<engine::Component> scr_SharkControlls;  // the shark's controller (a PlayerShark)
    engine::ObjectRef scr_MouseOrbit;                   // the follow camera's object
    engine::Ref<LevelInfo> scr_LevelInfo;
    int mi_DamageScore = 0;
    bool _isTimeBasedLF = false;
    engine::Ref<engine::ParticleEffect> WaterSplash;
    engine::Ref<engine::ParticleEffect> BloodSplash;
    engine::Ref<engine::ParticleEffect> WaterBubbles;
    engine::Ref<engine::ParticleEffect> StartEffect;
    engine::Ref<engine::ParticleEffect> RippleEffect;
    engine::ObjectRef scr_Map;
    engine::ObjectRef scr_Multiplayer;  // the match set-up's object
    // Entry n - 1 is level n; empty entries are levels of the other scene.
    std::vector<engine::Ref<LevelInfo>> mlist_Levels;
    std::vector<engine::ObjectRef> mt_LevelPos;
    engine::ObjectRef mg_CurrentShark;
    bool Is_Test = false;
    int mi_TestLvlNum = 1;
    int mi_SelectedShark = 1;

    void Call_CamShakeEffect();
    void SplashEffect(float _delay);
    void Call_VideoSuccessEvent();

    // The controller of the shark created at set-up; null while there is none.
    PlayerShark* playerShark() const;

    const char* stateName() const override { return "GameManager"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onRemoved() override;

private:
    int chooseLevel();
    int chooseShark();
    void placeShark(int shark, const glm::vec3& position, const glm::quat& rotation);
    engine::GameObject* spawnShark(int shark, const glm::vec3& position, const glm::quat& rotation);
    engine::Sequence Splash(float delay);
};

}  // namespace apex
