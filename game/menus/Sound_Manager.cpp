/*
 * Builds one object with a child audio source per kSources row and plays those sources by name.
 * The table ties each name to its clip settings and to the member holding the source, so
 * createSoundManager fills the members through it and source() reads them back the same way.
 * onCreate also lists the children in mlist_Sounds, which Stop_AllSounds walks. Callers reach the
 * manager through two shared pointers, _instance and SoundPlayer::instance, which the lifecycle
 * methods maintain.
 */
#include "game/menus/Sound_Manager.h"

#include <string>

#include "game/core/StaticVariables.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace apex {

Sound_Manager* Sound_Manager::_instance = nullptr;

namespace {

struct Named {
    const char* field;
    const char* clip;
    bool loop;
    float volume;
    engine::AudioSource* Sound_Manager::*member;
};

const Named kSources[] = {
    {"Sound_Menu", "menu_music", true, 0.55f, &Sound_Manager::Sound_Menu},
    {"Sound_MenuUnderWater", "menu_music_2", true, 0.55f, &Sound_Manager::Sound_MenuUnderWater},
    {"Sound_PlayBG", "level_music", true, 0.4f, &Sound_Manager::Sound_PlayBG},
    {"Sound_Surface", "ambience_surface", true, 0.5f, &Sound_Manager::Sound_Surface},
    {"Sound_UnderWater", "ambience_underwater", true, 0.5f, &Sound_Manager::Sound_UnderWater},
    {"Sound_LeveFail", "level_failed", false, 0.8f, &Sound_Manager::Sound_LeveFail},
    {"Sound_Levelcomplete", "level_complete", false, 0.8f, &Sound_Manager::Sound_Levelcomplete},
    {"Sound_LevelcompleteAnim", "level_complete_anim", false, 0.7f, &Sound_Manager::Sound_LevelcompleteAnim},
    {"Sound_Button", "click", false, 0.8f, &Sound_Manager::Sound_Button},
    {"Sound_BloodSplit", "blood_splash", false, 0.8f, &Sound_Manager::Sound_BloodSplit},
    {"Sound_SharkEat", "shark_eat", false, 0.9f, &Sound_Manager::Sound_SharkEat},
    {"Sound_SharkBite", "shark_bite", false, 0.9f, &Sound_Manager::Sound_SharkBite},
    {"Sound_Human", "scream_man", false, 0.8f, &Sound_Manager::Sound_Human},
    {"Sound_Female", "scream_woman", false, 0.8f, &Sound_Manager::Sound_Female},
    {"Sound_BombBlast_UnderWater", "blast_underwater", false, 1.f, &Sound_Manager::Sound_BombBlast_UnderWater},
    {"Sound_BombBlast_Surface", "blast_surface", false, 1.f, &Sound_Manager::Sound_BombBlast_Surface},
};

}  // namespace

// Takes over both shared pointers even if another manager held them, while onEnable fills them
// only when empty. The list holds the children present at this moment; a source added later must
// be listed too, or Stop_AllSounds passes it by.
void Sound_Manager::onCreate() {
    _instance = this;
    SoundPlayer::instance = this;
    engine().keepOnLoad(gameObject());
    mlist_Sounds.clear();
    for (engine::GameObject* child : gameObject().children())
        if (auto* s = child->getComponent<engine::AudioSource>()) mlist_Sounds.push_back(s);
}

void Sound_Manager::onEnable() {
    if (!_instance) _instance = this;
    if (!SoundPlayer::instance) SoundPlayer::instance = this;
}

void Sound_Manager::onDisable() {
    // Another manager may have taken a pointer since, so each is cleared only while it still names
    // this object.
    if (_instance == this) _instance = nullptr;
    if (SoundPlayer::instance == this) SoundPlayer::instance = nullptr;
}

void Sound_Manager::onRemoved() { onDisable(); }

void Sound_Manager::Stop_AllSounds() {
    for (engine::AudioSource* s : mlist_Sounds) s->stop();
}

// Null means either an unknown name or a known one whose member was never set; Play reports both
// alike.
engine::AudioSource* Sound_Manager::source(std::string_view name) const {
    for (const Named& n : kSources)
        if (name == n.field) return this->*n.member;
    return nullptr;
}

void Sound_Manager::Play(std::string_view name) {
    if (engine::AudioSource* s = source(name)) s->play();
    else engine::log::error("Sound_Manager has no source named \"" + std::string(name) + "\"");
}

// A stored value other than 1 turns to 1, so later calls alternate 0 and 1. Sounds already playing
// are not touched.
void Sound_Manager::ChangeSoundState() {
    StaticVariables::iSoundStatus = StaticVariables::iSoundStatus.get() == 1 ? 0 : 1;
}

void Sound_Manager::checkMusic() {
    engine::KeyValueStore* store = engine().store();
    // A missing store or an unset key counts as off, and off silences effects as well as music.
    if (store && store->getInt("MusicOn", 0) == 1) {
        if (Sound_Menu) Sound_Menu->play();
    } else {
        Stop_AllSounds();
        engine::log::info("---- Music is off: every sound stopped");
    }
}

Sound_Manager& createSoundManager(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    auto& root = e.createObject("Sound_Manager");
    auto& manager = root.addComponent<Sound_Manager>();
    for (const Named& n : kSources) {
        auto& child = e.createObject(n.field, &root);
        auto& s = child.addComponent<engine::AudioSource>();
        s.clip = n.clip;
        s.loop = n.loop;
        s.volume = n.volume;
        manager.*n.member = &s;
    }
    return manager;
}

}  // namespace apex
