#pragma once
// Mixes the playing voices into the device's stereo stream.
//
// Two sides share it. The main thread says once a frame what every voice
// should be doing (submit); the device thread renders buffers from that
// (render). They meet under a mutex held only to copy the small voice table,
// and render never allocates.
//
// A voice restarts whenever its generation changes, from startFrame: at full
// gain from the clip's first frame, fading in from anywhere else. Other
// changes glide: a gain change ramps over kRampFrames, and a voice that stops
// fades out over the same span instead of cutting off with a click. A
// non-looping voice ends at its clip's last frame; a looping one wraps.
#include <array>
#include <cstdint>
#include <mutex>

namespace engine {

struct Clip;

struct VoiceCommand {
    const Clip* clip = nullptr;  // null: silent
    bool playing = false;
    bool loop = false;
    float gain = 1;   // 0..1, mute already applied
    float pitch = 1;  // playback speed
    double startFrame = 0;
    std::uint32_t generation = 0;
};

class Mixer {
public:
    static constexpr int kVoices = 64;
    static constexpr int kChannels = 2;
    static constexpr int kRampFrames = 256;  // about 5 ms
    using Commands = std::array<VoiceCommand, kVoices>;

    // Main thread: the wanted state of every voice, and the master volume.
    void submit(const Commands& commands, float masterVolume);

    // Device thread: frames of interleaved stereo into out (overwritten).
    void render(float* out, int frames);

    // Frames rendered so far; a device that runs shows it rising.
    std::uint64_t framesRendered() const;

    // Lightly limits a mixed sample: unchanged up to 0.9, then eased towards 1.
    static float limit(float x);

private:
    struct Voice {
        VoiceCommand want;
        std::uint32_t generation = 0;
        double position = 0;
        float gain = 0;
        bool sounding = false;
    };
    void mixVoice(Voice& v, float* out, int frames);

    mutable std::mutex mutex_;
    Commands pending_{};
    float pendingMaster_ = 1;
    std::uint64_t rendered_ = 0;  // guarded by mutex_

    // Device side only.
    std::array<Voice, kVoices> voices_{};
    float master_ = 1;
};

}  // namespace engine
