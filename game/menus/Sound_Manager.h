#pragma once
// Every audio source of the game on one object that survives scene changes,
// so any scene can start or stop them. Also flips the stored sound switch and
// applies the stored music switch.
#include <string_view>
#include <vector>

#include "game/core/Collaborators.h"
#include "platform/core/Engine.h"

namespace engine {
class AudioSource;
}

namespace apex {

class Sound_Manager : public engine::Component, public SoundPlayer {
public:
    static Sound_Manager* _instance;

    std::vector<engine::AudioSource*> mlist_Sounds;
    engine::AudioSource* Sound_Menu = nullptr;
    engine::AudioSource* Sound_MenuUnderWater = nullptr;
    engine::AudioSource* Sound_PlayBG = nullptr;
    engine::AudioSource* Sound_Surface = nullptr;
    engine::AudioSource* Sound_UnderWater = nullptr;
    engine::AudioSource* Sound_LeveFail = nullptr;
    engine::AudioSource* Sound_Levelcomplete = nullptr;
    engine::AudioSource* Sound_LevelcompleteAnim = nullptr;
    engine::AudioSource* Sound_Button = nullptr;
    engine::AudioSource* Sound_BloodSplit = nullptr;
    engine::AudioSource* Sound_SharkEat = nullptr;
    engine::AudioSource* Sound_SharkBite = nullptr;
    engine::AudioSource* Sound_Human = nullptr;
    engine::AudioSource* Sound_Female = nullptr;
    engine::AudioSource* Sound_BombBlast_UnderWater = nullptr;
    engine::AudioSource* Sound_BombBlast_Surface = nullptr;

    void Stop_AllSounds() override;
    void Play(std::string_view source) override;
    void ChangeSoundState();
    void checkMusic();
    // The named source field ("Sound_Button", ...); null for an unknown name.
    engine::AudioSource* source(std::string_view name) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onRemoved() override;
};

// Makes the manager with one child source per named sound, each with its
// synthesized clip, kept for the whole run.
Sound_Manager& createSoundManager(engine::Engine& engine);

}  // namespace apex
