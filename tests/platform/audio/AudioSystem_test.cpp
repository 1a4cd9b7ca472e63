#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* value) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", value, 1);
    }
    ~AudioDriver() {
        if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

AudioSource& playing(Engine& e, const char* clip, bool loop) {
    auto& s = e.createObject(clip).addComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.play();
    return s;
}

// The device thread runs at its own pace: wait (for a bounded while) until
// it has rendered something.
bool deviceRendered(const Mixer& m, std::uint64_t atLeast) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m.framesRendered() < atLeast) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(AudioDevice, DummyDriverOpensADeviceAndMixesTheSources) {
    AudioDriver driver("dummy");
    log::Capture capture;
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    AudioSource& music = playing(e, "menu_music", true);
    ASSERT_TRUE(audio.openDevice());
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.openDevice());  // already open
    EXPECT_EQ(capture.count("[info] Sound: audio device open (dummy"), 1);
    EXPECT_EQ(capture.count("[error]"), 0);

    AudioSource& click = playing(e, "click", false);
    audio.setMasterVolume(0.8f);
    for (int i = 0; i < 6; ++i) e.runFrame(1.f / 60);  // 0.1 s
    EXPECT_EQ(audio.voicesInUse(), 1);  // the click is over; the music plays on
    EXPECT_FALSE(click.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(deviceRendered(audio.mixer(), 4096));

    audio.bank().waitUntilAllReady();
    music.pause();
    e.runFrame(1.f / 60);
    EXPECT_EQ(audio.voicesInUse(), 0);
    music.unPause();
    e.destroy(music.gameObject());
    e.runFrame(1.f / 60);
    EXPECT_EQ(audio.voicesInUse(), 0);

    audio.closeDevice();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(audio.openDevice());  // and again
}

// A clip is made when a sound first plays it, on a worker; the frame goes on
// meanwhile, the voice is heard once the clip is ready, and clips nobody
// plays are never made.
TEST(AudioDevice, ClipsAreMadeWhenFirstPlayed) {
    AudioDriver driver("dummy");
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    ASSERT_TRUE(audio.openDevice());
    AudioSource& music = playing(e, "level_music", true);
    const int index = SoundBank::indexOf("level_music");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!audio.bank().ready(index) && std::chrono::steady_clock::now() < until) {
        e.runFrame(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(audio.bank().ready(index), nullptr);
    e.runFrame(1.f / 60);
    const VoiceCommand* v = audio.voiceOf(music);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->playing);
    EXPECT_EQ(v->clip, audio.bank().ready(index));
    for (const char* other : {"menu_music", "ambience_underwater", "level_failed"})
        EXPECT_EQ(audio.bank().ready(SoundBank::indexOf(other)), nullptr) << other;
}

// A voice begins where its source was started, not a frame later; one that
// joins late begins where its source has got to.
TEST(AudioDevice, VoicesStartWhereTheirSourcesWereStarted) {
    AudioDriver driver("dummy");
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    ASSERT_TRUE(audio.openDevice());
    audio.bank().waitUntilAllReady();
    AudioSource& music = playing(e, "level_music", true);
    e.runFrame(0.125f);
    e.runFrame(0.125f);
    const VoiceCommand* v = audio.voiceOf(music);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->startFrame, 0.0);
    EXPECT_EQ(v->clip, audio.bank().ready(SoundBank::indexOf("level_music")));
    EXPECT_TRUE(v->playing);
    EXPECT_TRUE(v->loop);
    const std::uint32_t first = v->generation;

    music.volume = 0.25f;
    music.pitch = 1.5f;
    music.setTime(4.f);
    e.runFrame(0.125f);
    EXPECT_EQ(v->startFrame, 4.0 * kAudioRate);
    EXPECT_NE(v->generation, first);
    EXPECT_FLOAT_EQ(v->gain, 0.25f);
    EXPECT_FLOAT_EQ(v->pitch, 1.5f);
    music.mute = true;
    e.runFrame(0.125f);
    EXPECT_EQ(v->gain, 0.f);

    // Every voice busy, then one frees up: the waiting source joins at its time.
    std::vector<AudioSource*> crowd;
    for (int i = 0; i < Mixer::kVoices - 1; ++i) crowd.push_back(&playing(e, "swim", true));
    AudioSource& late = playing(e, "ambience_underwater", true);
    e.runFrame(0.125f);
    EXPECT_EQ(audio.voiceOf(late), nullptr);
    crowd.front()->stop();
    e.runFrame(0.125f);
    ASSERT_NE(audio.voiceOf(late), nullptr);
    EXPECT_EQ(audio.voiceOf(late)->startFrame, 0.25 * kAudioRate);  // two frames in
}

// More playing sources than voices: the rest go on as state, unheard, with one line said.
TEST(AudioDevice, SourcesBeyondTheVoicesPlayOnUnheard) {
    AudioDriver driver("dummy");
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    ASSERT_TRUE(audio.openDevice());
    log::Capture capture;
    for (int i = 0; i < Mixer::kVoices + 6; ++i) playing(e, "ambience_surface", true);
    e.runFrame(1.f / 60);
    e.runFrame(1.f / 60);
    EXPECT_EQ(audio.voicesInUse(), Mixer::kVoices);
    EXPECT_EQ(audio.activeSources(), Mixer::kVoices + 6);
    EXPECT_EQ(capture.count("voices are busy"), 1);
}

TEST(AudioDevice, NoDeviceSaysSoOnceAndTheGameRunsOn) {
    AudioDriver driver("no_such_driver");
    log::Capture capture;
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    EXPECT_FALSE(audio.openDevice());
    EXPECT_FALSE(audio.openDevice());
    EXPECT_FALSE(audio.deviceOpen());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("[info] Sound: no audio device ("));
    EXPECT_TRUE(capture.contains("the game runs on silently"));

    AudioSource& bite = playing(e, "shark_bite", false);  // 0.4 s
    for (int i = 0; i < 3; ++i) e.runFrame(0.125f);
    EXPECT_TRUE(bite.isPlaying());
    e.runFrame(0.125f);
    EXPECT_FALSE(bite.isPlaying());
    EXPECT_FALSE(audio.bank().allReady());  // a silent run makes no samples
    EXPECT_EQ(audio.voicesInUse(), 0);
}

TEST(AudioDevice, SoundStopsInTheBackgroundAndPicksUpWhereItWas) {
    AudioDriver driver("dummy");
    log::Capture capture;
    Engine e;
    AudioSystem& audio = e.addSystem<AudioSystem>(e);
    const bool device = audio.openDevice();
    AudioSource& sea = playing(e, "level_music", true);
    e.runFrame(0.25f);
    const float before = sea.time();

    e.setApplicationPaused(true);
    EXPECT_TRUE(audio.suspended());
    for (int i = 0; i < 8; ++i) e.runFrame(0.25f);
    EXPECT_FLOAT_EQ(sea.time(), before);
    EXPECT_TRUE(sea.isPlaying());
    if (device) {
        EXPECT_FALSE(audio.deviceRunning());
    }

    e.setApplicationPaused(false);
    e.runFrame(0.25f);
    EXPECT_FALSE(audio.suspended());
    EXPECT_NEAR(sea.time(), before + 0.25f, 1e-4f);
    if (device) {
        EXPECT_TRUE(audio.deviceRunning());
    }
    EXPECT_TRUE(capture.contains("Sound: paused in the background"));
    EXPECT_TRUE(capture.contains("Sound: resumed"));
}
