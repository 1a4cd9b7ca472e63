/*
 * Holds one sound's playback as plain state, which the AudioSystem moves on and mirrors to a mixer
 * voice. Starting, resuming and jumping bump generation_, and the system takes a changed number as
 * the order to restart the voice, at startTime_ if the source was started since the last sync. A
 * source joins the system's list when it starts and leaves it on stop or at the clip's end;
 * pausing keeps it listed, though its voice is released at the next sync.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace engine {

void AudioSource::play() {
    if (removed()) return;
    int index = SoundBank::indexOf(clip);
    if (index < 0) {
        log::error("AudioSource on \"" + gameObject().name() + "\": no audio clip named \"" + clip + "\"");
        return;
    }
    if (!isActiveAndEnabled()) {
        log::info("AudioSource on \"" + gameObject().name() + "\" cannot play while it is disabled or inactive");
        return;
    }
    clipIndex_ = index;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    startTime_ = 0;
    startedFrame_ = engine().time().frameCount();
    ++generation_;
    join();
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    leave();
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_ || removed() || !isActiveAndEnabled()) return;
    paused_ = false;
    playing_ = true;
    startTime_ = time_;
    startedFrame_ = engine().time().frameCount();
    ++generation_;
    join();
}

float AudioSource::length() const {
    const ClipInfo* info = SoundBank::info(clip);
    return info ? static_cast<float>(info->seconds) : 0.f;
}

void AudioSource::setTime(float seconds) {
    const int index = clipIndex_ >= 0 ? clipIndex_ : SoundBank::indexOf(clip);
    if (index < 0) return;
    const double len = SoundBank::catalogue()[static_cast<std::size_t>(index)].seconds;
    if (!(seconds > 0)) seconds = 0;
    // Stays just below the length, since advance() takes a time equal to it as the end: 5 s asked
    // of a 2 s clip lands a hair under 2.
    time_ = std::min(static_cast<double>(seconds), std::nextafter(len, 0.0));
    startTime_ = time_;
    ++generation_;
}

float AudioSource::speed() const {
    // Written as a negated test so that a NaN pitch also gives 0.1.
    if (!(pitch > 0.1f)) return 0.1f;
    return pitch < 4.f ? pitch : 4.f;
}

void AudioSource::advance(float unscaledDt) {
    if (!playing_ || !(unscaledDt > 0) || clipIndex_ < 0) return;
    // The frame that started the source is not counted, or its first step would include time from
    // before the sound began.
    if (startedFrame_ == engine().time().frameCount()) return;
    time_ += static_cast<double>(unscaledDt) * speed();
    const double len = SoundBank::catalogue()[static_cast<std::size_t>(clipIndex_)].seconds;
    if (time_ < len) return;
    if (loop && len > 0) {
        // Keeps the overshoot so the loop stays in time: 2.3 s in a 2 s clip goes on at 0.3.
        time_ = std::fmod(time_, len);
        return;
    }
    // Ended by itself: the device plays out what is left of the clip.
    playing_ = false;
    time_ = 0;
    leave(true);
}

void AudioSource::join() {
    if (system_) return;
    // Without a system the source stays unlisted; the AudioSystem constructor picks up sources
    // already playing or paused.
    if (AudioSystem* s = AudioSystem::of(engine())) s->add(*this);
}

void AudioSource::leave(bool letRing) {
    if (system_) system_->remove(*this, letRing);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onRemoved() { stop(); }

void AudioSource::writeState(StateWriter& w) const {
    w.set("clip", clip);
    w.set("playing", playing_);
    w.set("paused", paused_);
    w.set("loop", loop);
    w.set("volume", volume);
    w.set("pitch", pitch);
    w.set("mute", mute);
    w.set("time", time());
}

}  // namespace engine
