#pragma once
// A sound on an object, as state: which clip, whether it plays, where it is.
// The state is the same with or without a sound device; the AudioSystem
// advances playing sources once a frame on the real (unscaled) clock, so
// music and clicks go on while the game is paused, and hands them to the
// mixer when a device is open. Without an AudioSystem nothing advances.
//
//   play()      starts the clip from the beginning (again, if it played)
//   stop()      ends it and puts the time back to 0
//   pause()     holds it where it is; unPause() goes on from there
//
// A non-looping source stops by itself once its clip's length has played
// (time advances by real seconds times pitch). A source started during a
// frame begins to advance on the next one. Disabling the component or its
// object, or removing it, stops the sound; enabling it plays the clip again
// when playOnAwake is set. An unknown clip name logs an error and nothing
// plays; so does play() on a disabled source (with an info line).
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    std::string clip;         // a clip name of the SoundBank
    bool loop = false;
    float volume = 1.f;       // 0..1
    float pitch = 1.f;        // playback speed, held within [0.1, 4]
    bool playOnAwake = false;
    bool mute = false;        // silent, but the time still runs

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Seconds into the clip of the current (or paused) playback.
    float time() const { return static_cast<float>(time_); }
    // Jumps within the clip, held within its length.
    void setTime(float seconds);
    // Seconds of the clip named in `clip`; 0 for an unknown name.
    float length() const;

    // Moves a playing source on by unscaledDt real seconds; the AudioSystem
    // calls it once a frame.
    void advance(float unscaledDt);

    const char* stateName() const override { return "AudioSource"; }
    void writeState(StateWriter& w) const override;

    void onEnable() override;
    void onDisable() override;
    void onRemoved() override;

private:
    friend class AudioSystem;
    float speed() const;
    void join();
    void leave(bool letRing = false);

    int clipIndex_ = -1;  // the clip of the current playback
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    long startedFrame_ = -1;
    std::uint32_t generation_ = 0;  // bumps whenever the playback restarts or jumps
    double startTime_ = 0;          // where in the clip the current generation began
    std::uint32_t syncedGeneration_ = 0;  // as the system last saw it
    AudioSystem* system_ = nullptr;
    int listIndex_ = -1;  // in the system's list of active sources
    int voice_ = -1;      // the mixer voice it holds, if any
};

}  // namespace engine
