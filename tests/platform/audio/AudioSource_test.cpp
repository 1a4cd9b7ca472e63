#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

using namespace engine;

namespace {

const float kFrame = 0.125f;  // exact in binary: times add up without rounding

// Runs a piece of work from its own frame hook, as game code would.
class Caller : public Component {
public:
    std::function<void()> inFrame;
    void onFrame() override {
        if (inFrame) std::exchange(inFrame, nullptr)();
    }
};

// No device is opened here: everything below is the state alone.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : audio(e.addSystem<AudioSystem>(e)) {}

    AudioSource& source(const char* clip, bool loop = false) {
        auto& o = e.createObject(std::string("Src_") + clip);
        auto& s = o.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(kFrame);
    }

    Engine e;
    AudioSystem& audio;
};

}  // namespace

TEST_F(AudioSourceTest, ClipLengthsAreKnownWithoutSynthesizing) {
    AudioSource& s = source("shark_bite");
    EXPECT_FLOAT_EQ(s.length(), 0.4f);
    s.play();
    frames(2);
    EXPECT_FALSE(audio.bank().allReady());
    EXPECT_EQ(audio.bank().ready(SoundBank::indexOf("shark_bite")), nullptr);
}

// 0.4 s of clip: still playing at 0.375 s, stopped (time back at 0) at 0.5 s.
// Real time runs it, so a paused game does not hold it.
TEST_F(AudioSourceTest, NonLoopingSourceStopsAfterItsLengthOnRealTime) {
    struct Case {
        float timeScale, pitch;
        int framesStillPlaying;  // frames of 0.125 s that leave it playing
    };
    const Case cases[] = {{1.f, 1.f, 3}, {0.f, 1.f, 3}, {0.5f, 1.f, 3}, {1.f, 2.f, 1}, {1.f, 0.5f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", pitch " << c.pitch);
        e.time().setTimeScale(c.timeScale);
        AudioSource& s = source("shark_bite");
        s.pitch = c.pitch;
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(s.time(), 0.f);
        frames(c.framesStillPlaying);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.time(), kFrame * c.pitch * static_cast<float>(c.framesStillPlaying));
        frames(1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.time(), 0.f);
        EXPECT_EQ(audio.activeSources(), 0);
    }
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAndPlaysOn) {
    AudioSource& s = source("swim", true);  // 2 s
    s.play();
    frames(20);  // 2.5 s
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    s.loop = false;  // the current round ends it
    frames(11);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayStopPauseAndSeek) {
    AudioSource& s = source("level_complete");  // 3.2 s
    EXPECT_FALSE(s.isPlaying());
    s.play();
    frames(4);
    EXPECT_FLOAT_EQ(s.time(), 0.5f);

    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    frames(4);
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    EXPECT_EQ(audio.activeSources(), 1);  // still held, paused
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    frames(2);
    EXPECT_FLOAT_EQ(s.time(), 0.75f);

    s.play();  // from the start again
    EXPECT_EQ(s.time(), 0.f);
    s.setTime(3.f);
    frames(1);
    EXPECT_FLOAT_EQ(s.time(), 3.125f);
    s.setTime(99.f);  // held within the clip
    EXPECT_LE(s.time(), s.length());
    EXPECT_GT(s.time(), 3.19f);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());

    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());
    EXPECT_EQ(s.time(), 0.f);
    s.unPause();  // nothing to go on with
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.activeSources(), 0);
}

// Like a tween made during a frame, a source started in a frame hook is at
// time 0 after that frame and advances from the next one.
TEST_F(AudioSourceTest, SourceStartedDuringAFrameAdvancesFromTheNext) {
    AudioSource& s = source("click");
    auto& caller = s.gameObject().addComponent<Caller>();
    frames(1);
    caller.inFrame = [&] { s.play(); };
    frames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.f);
    frames(1);  // 0.125 s is past the click's 0.07 s
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ActivationAndRemovalStopTheSound) {
    AudioSource* awake = nullptr;
    {
        Engine::BuildScope scope(e);
        awake = &source("menu_music", true);
        awake->playOnAwake = true;
    }
    EXPECT_TRUE(awake->isPlaying());
    frames(2);
    awake->gameObject().setActive(false);
    EXPECT_FALSE(awake->isPlaying());
    EXPECT_EQ(audio.activeSources(), 0);
    awake->gameObject().setActive(true);  // plays again from the start
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_EQ(awake->time(), 0.f);

    awake->setEnabled(false);
    EXPECT_FALSE(awake->isPlaying());
    {
        log::Capture capture;
        awake->play();  // a disabled source cannot play
        EXPECT_FALSE(awake->isPlaying());
        EXPECT_EQ(capture.count("[info] AudioSource on \"Src_menu_music\" cannot play"), 1);
    }
    awake->setEnabled(true);

    AudioSource& doomed = source("level_music", true);
    doomed.play();
    EXPECT_EQ(audio.activeSources(), 2);
    e.destroy(doomed.gameObject());
    frames(1);
    EXPECT_EQ(audio.activeSources(), 1);
    frames(1);  // the system holds nothing of it any more
    EXPECT_EQ(audio.activeSources(), 1);
}

TEST_F(AudioSourceTest, UnknownClipLogsAnErrorAndStaysSilent) {
    for (const char* name : {"", "no_such_clip", "Menu_Music"}) {
        SCOPED_TRACE(name);
        AudioSource& s = source(name);
        log::Capture capture;
        s.play();
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.length(), 0.f);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains("no audio clip named \"" + std::string(name) + "\""));
    }
    EXPECT_EQ(audio.activeSources(), 0);
}

TEST_F(AudioSourceTest, StateShowsClipPlaybackAndTime) {
    AudioSource& s = source("ambience_surface", true);
    s.volume = 0.5f;
    s.mute = true;
    s.play();
    frames(2);
    nlohmann::json j;
    StateWriter w(j);
    s.writeState(w);
    EXPECT_STREQ(s.stateName(), "AudioSource");
    EXPECT_EQ(j["clip"], "ambience_surface");
    EXPECT_EQ(j["playing"], true);
    EXPECT_EQ(j["loop"], true);
    EXPECT_EQ(j["mute"], true);
    EXPECT_FLOAT_EQ(j["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(j["time"].get<float>(), 0.25f);  // muted sources keep time
}

// Sources that were playing before the system came join it.
TEST(AudioSystemJoin, SourcesPlayingBeforeTheSystemJoinIt) {
    Engine e;
    auto& s = e.createObject("Early").addComponent<AudioSource>();
    s.clip = "click";
    s.play();
    e.runFrame(kFrame);
    EXPECT_TRUE(s.isPlaying());  // nothing advances without the system
    auto& audio = e.addSystem<AudioSystem>(e);
    EXPECT_EQ(audio.activeSources(), 1);
    e.runFrame(kFrame);
    EXPECT_FALSE(s.isPlaying());
}
