#pragma once
// Sound for the engine: keeps the playing AudioSources moving and, once a
// device is open, plays them through the mixer. The one class in front of
// SDL's audio.
//
// Each frame (animate, on the unscaled clock):
//   1. every playing source advances; non-looping ones that reached their
//      clip's end stop
//   2. with a device open, every playing source holds one mixer voice
//      (volume, mute, pitch, loop copied over) and the voice table goes to
//      the device thread in one short locked copy. A voice starts where its
//      source was started (play, setTime, unPause); one that joins late (its
//      clip was still being made, or every voice was busy) starts at the
//      source's current time, fading in.
//
// Without a device (none asked for, none there, or SDL_AUDIODRIVER naming
// nothing usable) openDevice() logs one info line and everything else goes
// on as before: the sources' state is the same, nothing is heard. Clips are
// only made once a device is open, on a worker thread, so a silent run never
// spends time on them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    // Sources already playing in the engine join at once.
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* of(Engine& engine) { return engine.system<AudioSystem>(); }

    // Opens the default output (SDL audio only; the video side is not
    // touched). False when there is none: the game runs on silently.
    bool openDevice();
    void closeDevice();
    bool deviceOpen() const;
    // Open and asking for samples (not paused in the background).
    bool deviceRunning() const;

    float masterVolume() const { return master_; }
    void setMasterVolume(float v);  // held within 0..1

    SoundBank& bank() { return bank_; }
    Mixer& mixer() { return mixer_; }

    // Sources playing or paused.
    int activeSources() const { return static_cast<int>(sources_.size()); }
    // Mixer voices held by playing sources (0 without a device).
    int voicesInUse() const;
    // What the mixer was last told for the source's voice; null while it
    // holds none.
    const VoiceCommand* voiceOf(const AudioSource& s) const;

    // In the background nothing is heard and no source moves on; each picks
    // up where it was when the game comes back.
    bool suspended() const { return suspended_; }
    void applicationPaused(bool paused) override;

    void animate(float dt, float unscaledDt) override;

private:
    friend class AudioSource;
    struct Device;
    struct VoiceSlot {
        AudioSource* owner = nullptr;
        std::uint32_t sourceGeneration = 0;
        long releasedAt = 0;
    };

    void add(AudioSource& s);
    // letRing: the clip ended by itself, so the voice plays out its last
    // moments instead of fading.
    void remove(AudioSource& s, bool letRing = false);
    void releaseVoice(AudioSource& s, bool letRing = false);
    int takeVoice(AudioSource& s);
    void syncVoices();

    Engine& engine_;
    SoundBank bank_;
    Mixer mixer_;
    std::unique_ptr<Device> device_;
    bool deviceFailed_ = false;
    float master_ = 1.f;
    std::vector<AudioSource*> sources_;
    Mixer::Commands commands_{};
    VoiceSlot slots_[Mixer::kVoices];
    std::uint32_t nextGeneration_ = 1;
    long syncs_ = 0;
    bool warnedFull_ = false;
    bool suspended_ = false;
};

}  // namespace engine
