/*
 * Checks the one sound manager inside a running game: the sources it holds, playing them by name,
 * stopping them, and the two on/off switches. Music is switched through the stored settings and
 * takes effect when checkMusic is called, while the sound toggle works on a static status value.
 * Each test starts from its own harness.
 */
#include <gtest/gtest.h>

#include "game/core/StaticVariables.h"
#include "game/menus/Sound_Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "tests/support/GameHarness.h"

using apex::Sound_Manager;

namespace {

struct SoundManagerFixture : ::testing::Test {
    testing_support::GameHarness game;
    // Read once, after game has been constructed: members are initialised in the order they are
    // declared, so this line has to stay below the harness.
    Sound_Manager* manager = Sound_Manager::_instance;
};

}  // namespace

TEST_F(SoundManagerFixture, HoldsEveryNamedSourceInChildOrderAndSurvivesSceneChanges) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(apex::SoundPlayer::instance, manager);
    // An assertion, because front() and back() below need a list that is not empty.
    ASSERT_EQ(manager->mlist_Sounds.size(), 16u);
    EXPECT_EQ(manager->mlist_Sounds.front(), manager->Sound_Menu);
    EXPECT_EQ(manager->mlist_Sounds.back(), manager->Sound_BombBlast_Surface);
    for (auto* s : manager->mlist_Sounds) EXPECT_GT(s->length(), 0.f) << s->clip;
    game.engine().loadSceneNow("Demo");
    game.engine().loadSceneNow("GamePlay_Surface");
    EXPECT_EQ(Sound_Manager::_instance, manager);
    EXPECT_NE(game.engine().find("Sound_Manager"), nullptr);
}

TEST_F(SoundManagerFixture, PlaysByNameAndStopsAll) {
    manager->Play("Sound_Button");
    manager->Play("Sound_PlayBG");
    EXPECT_TRUE(manager->Sound_Button->isPlaying());
    EXPECT_TRUE(manager->Sound_PlayBG->isPlaying());
    engine::log::Capture log;
    manager->Play("Sound_Kazoo");
    EXPECT_TRUE(log.contains("[error] Sound_Manager has no source named \"Sound_Kazoo\""));
    manager->Stop_AllSounds();
    for (auto* s : manager->mlist_Sounds) EXPECT_FALSE(s->isPlaying()) << s->clip;
}

TEST_F(SoundManagerFixture, MusicSwitchAndSoundToggle) {
    // A fresh save starts with both switches on.
    EXPECT_EQ(game.store().getInt("SoundOn", 0), 1);
    EXPECT_EQ(game.store().getInt("MusicOn", 0), 1);
    manager->checkMusic();
    EXPECT_TRUE(manager->Sound_Menu->isPlaying());
    manager->Play("Sound_SharkEat");
    game.store().setInt("MusicOn", 0);
    manager->checkMusic();  // every source stops, effects included
    EXPECT_FALSE(manager->Sound_Menu->isPlaying());
    EXPECT_FALSE(manager->Sound_SharkEat->isPlaying());

    // Only 1 switches to 0; other values switch to 1. So 7 goes to 1 and then 0, while 0 and 1 are
    // back where they began after two calls.
    for (int start : {0, 1, 7}) {
        apex::StaticVariables::iSoundStatus = start;
        manager->ChangeSoundState();
        EXPECT_EQ(apex::StaticVariables::iSoundStatus.get(), start == 1 ? 0 : 1);
        manager->ChangeSoundState();
        EXPECT_EQ(apex::StaticVariables::iSoundStatus.get(), start == 7 ? 0 : start);
    }
}
