#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace engine {

// SDL's side: the subsystem is held for as long as the device is open.
struct AudioSystem::Device {
    SDL_AudioDeviceID id = 0;
    std::string driver;
    int rate = 0;
    ~Device() {
        if (id) SDL_CloseAudioDevice(id);  // waits for a callback in progress
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {
void SDLCALL fillStream(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
    for (AudioSource* s : engine.findComponents<AudioSource>(true))
        if (s->isPlaying() || s->isPaused()) add(*s);
    engine.registerGlobalState("Audio", [this](StateWriter& w) {
        w.set("device", deviceOpen());
        w.set("masterVolume", master_);
        w.set("activeSources", activeSources());
        w.set("voices", voicesInUse());
    });
}

AudioSystem::~AudioSystem() {
    closeDevice();
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->listIndex_ = -1;
        s->voice_ = -1;
    }
}

bool AudioSystem::deviceOpen() const { return device_ != nullptr; }

bool AudioSystem::deviceRunning() const {
    return device_ && SDL_GetAudioDeviceStatus(device_->id) == SDL_AUDIO_PLAYING;
}

bool AudioSystem::openDevice() {
    if (device_) return true;
    if (deviceFailed_) return false;  // said so once already
    auto fail = [this](const std::string& why) {
        deviceFailed_ = true;
        log::info("Sound: no audio device (" + why + "); the game runs on silently");
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    auto device = std::make_unique<Device>();
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;  // about 21 ms a buffer
    want.callback = fillStream;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id == 0) return fail(SDL_GetError());  // the subsystem is let go with device
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver = driver ? driver : "?";
    device->rate = have.freq;
    device_ = std::move(device);
    for (AudioSource* s : sources_) {
        s->voice_ = -1;
        s->syncedGeneration_ = s->generation_;  // already under way: they join where they are
    }
    commands_ = {};
    for (VoiceSlot& slot : slots_) slot = {};
    syncVoices();
    SDL_PauseAudioDevice(device_->id, suspended_ ? 1 : 0);
    log::info("Sound: audio device open (" + device_->driver + ", " + std::to_string(kAudioRate) + " Hz)");
    return true;
}

void AudioSystem::closeDevice() {
    if (!device_) return;
    device_.reset();
    for (AudioSource* s : sources_) s->voice_ = -1;
    for (VoiceSlot& slot : slots_) slot = {};
    commands_ = {};
}

void AudioSystem::setMasterVolume(float v) {
    if (!(v > 0)) v = 0;
    master_ = std::min(v, 1.f);
}

int AudioSystem::voicesInUse() const {
    int n = 0;
    for (const VoiceSlot& slot : slots_)
        if (slot.owner) ++n;
    return n;
}

void AudioSystem::add(AudioSource& s) {
    if (s.system_) return;
    s.system_ = this;
    s.listIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(&s);
}

const VoiceCommand* AudioSystem::voiceOf(const AudioSource& s) const {
    return s.system_ == this && s.voice_ >= 0 ? &commands_[static_cast<std::size_t>(s.voice_)] : nullptr;
}

void AudioSystem::remove(AudioSource& s, bool letRing) {
    if (s.system_ != this || s.listIndex_ < 0) return;
    releaseVoice(s, letRing);
    const auto at = static_cast<std::size_t>(s.listIndex_);
    sources_[at] = sources_.back();
    sources_[at]->listIndex_ = s.listIndex_;
    sources_.pop_back();
    s.listIndex_ = -1;
    s.system_ = nullptr;
}

void AudioSystem::releaseVoice(AudioSource& s, bool letRing) {
    if (s.voice_ < 0) return;
    const auto v = static_cast<std::size_t>(s.voice_);
    if (!letRing || commands_[v].loop) commands_[v].playing = false;  // the mixer fades it out
    slots_[v].owner = nullptr;
    slots_[v].releasedAt = syncs_;
    s.voice_ = -1;
}

int AudioSystem::takeVoice(AudioSource& s) {
    int best = -1;
    for (int i = 0; i < Mixer::kVoices; ++i)
        if (!slots_[i].owner && (best < 0 || slots_[i].releasedAt < slots_[best].releasedAt)) best = i;
    if (best < 0) {
        if (!warnedFull_) {
            warnedFull_ = true;
            log::info("Sound: all " + std::to_string(Mixer::kVoices) + " voices are busy; \"" + s.clip + "\" on \"" +
                      s.gameObject().name() + "\" is not heard");
        }
        return -1;
    }
    slots_[best] = {&s, 0, 0};
    // Whatever the voice played before fades out until this source's clip
    // takes over with a new generation.
    commands_[static_cast<std::size_t>(best)].playing = false;
    s.voice_ = best;
    return best;
}

void AudioSystem::syncVoices() {
    ++syncs_;
    for (AudioSource* s : sources_) {
        if (!s->playing_) {
            releaseVoice(*s);
            continue;
        }
        const bool fresh = s->syncedGeneration_ != s->generation_;  // started since the last frame
        s->syncedGeneration_ = s->generation_;
        if (s->voice_ < 0 && takeVoice(*s) < 0) continue;
        const auto v = static_cast<std::size_t>(s->voice_);
        VoiceSlot& slot = slots_[v];
        VoiceCommand& c = commands_[v];
        const Clip* clip = bank_.ready(s->clipIndex_);
        if (!clip) {  // made on demand, on a worker: heard once it is ready
            bank_.request(s->clipIndex_);
            c.playing = false;
            continue;
        }
        c.clip = clip;
        c.playing = true;
        c.loop = s->loop;
        c.gain = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f);
        if (!(c.gain >= 0)) c.gain = 0;  // NaN
        c.pitch = s->speed();
        // A start or a jump since the last frame begins where it was asked
        // to (the source's time is a frame ahead by now); a late joiner
        // begins at the source's time.
        if (slot.sourceGeneration != s->generation_) {
            slot.sourceGeneration = s->generation_;
            c.generation = nextGeneration_++;
            c.startFrame = (fresh ? s->startTime_ : s->time_) * kAudioRate;
        }
    }
    mixer_.submit(commands_, master_);
}

void AudioSystem::applicationPaused(bool paused) {
    suspended_ = paused;
    if (device_) SDL_PauseAudioDevice(device_->id, paused ? 1 : 0);
    log::info(paused ? "Sound: paused in the background" : "Sound: resumed");
}

void AudioSystem::animate(float, float unscaledDt) {
    if (suspended_) return;
    // Backwards: a source that stops leaves the list, and the one moved into
    // its place has had its turn already.
    for (std::size_t i = sources_.size(); i-- > 0;)
        if (i < sources_.size()) sources_[i]->advance(unscaledDt);
    if (device_) syncVoices();
}

}  // namespace engine
