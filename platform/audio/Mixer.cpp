/*
 * Renders a fixed table of voices into one stereo float buffer. A submitted table waits behind the
 * mutex until the next render copies it; the per-voice position, gain and sounding state then
 * carry over from buffer to buffer. Each sounding voice is added to a zeroed buffer, and the
 * master gain and limiter run last, on the sum.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundBank.h"

namespace engine {

void Mixer::submit(const Commands& commands, float masterVolume) {
    std::lock_guard lock(mutex_);
    // A table replaced before a render picks it up is lost, so only the latest generation of a
    // voice counts.
    pending_ = commands;
    pendingMaster_ = std::clamp(masterVolume, 0.f, 1.f);
}

std::uint64_t Mixer::framesRendered() const {
    std::lock_guard lock(mutex_);
    return rendered_;
}

float Mixer::limit(float x) {
    float a = std::fabs(x);
    if (a <= 0.9f) return x;
    // Meets the straight part at 0.9 with the same slope, so there is no kink: 1.0 gives about
    // 0.976.
    float y = 0.9f + 0.1f * std::tanh((a - 0.9f) / 0.1f);
    return x < 0 ? -y : y;
}

void Mixer::render(float* out, int frames) {
    if (frames <= 0) return;
    Commands wanted;
    float master;
    {
        std::lock_guard lock(mutex_);
        wanted = pending_;
        master = pendingMaster_;
        rendered_ += static_cast<std::uint64_t>(frames);
    }
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.f);
    for (int i = 0; i < kVoices; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        v.want = wanted[static_cast<std::size_t>(i)];
        // Both sides begin at generation 0, so a voice first sounds only when a command brings
        // another number.
        if (v.want.generation != v.generation) {
            v.generation = v.want.generation;
            v.position = std::max(0.0, v.want.startFrame);
            // From the clip's start at once (clips begin in silence); from
            // anywhere else fading in, or the jump would click.
            v.gain = v.want.startFrame > 0 ? 0.f : std::clamp(v.want.gain, 0.f, 1.f);
            v.sounding = v.want.playing && v.want.clip;
        }
        if (v.sounding) mixVoice(v, out, frames);
    }
    // The master volume glides across the buffer, then the light limiter.
    const float from = master_, step = (master - from) / static_cast<float>(frames);
    // Using f + 1 makes the last frame land on the new master, where the next buffer starts.
    for (int f = 0; f < frames; ++f) {
        float g = from + step * static_cast<float>(f + 1);
        out[2 * f] = limit(out[2 * f] * g);
        out[2 * f + 1] = limit(out[2 * f + 1] * g);
    }
    master_ = master;
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
    const Clip* clip = v.want.clip;
    const int n = clip ? clip->frames() : 0;
    // Covers a null clip and an empty one, and keeps fmod below from dividing by zero.
    if (n == 0) {
        v.sounding = false;
        return;
    }
    const std::int16_t* pcm = clip->pcm.data();
    auto s = [pcm](int i) { return static_cast<float>(pcm[i]) * Clip::kStep; };
    const bool stereo = clip->channels == 2;
    const bool loop = v.want.loop;
    const double pitch = std::clamp(static_cast<double>(v.want.pitch), 0.01, 8.0);
    const float target = v.want.playing ? std::clamp(v.want.gain, 0.f, 1.f) : 0.f;
    const float step = 1.f / kRampFrames;
    double pos = v.position;
    float gain = v.gain;
    for (int f = 0; f < frames; ++f) {
        // Gain moves 1/256 a frame, so full to silent takes 256 frames. Once ended here, a voice
        // needs a new generation to sound again.
        if (gain < target) gain = std::min(target, gain + step);
        else if (gain > target) gain = std::max(target, gain - step);
        else if (!v.want.playing) {  // faded out
            v.sounding = false;
            break;
        }
        if (pos >= n) {
            if (!loop) {
                v.sounding = false;
                break;
            }
            // Keeps the overshoot so the loop stays in step: with n = 100, 100.5 becomes 0.5.
            pos = std::fmod(pos, static_cast<double>(n));
        }
        const int i0 = static_cast<int>(pos);
        // The last frame blends towards frame 0 when looping, otherwise towards itself, so no read
        // passes the end.
        const int i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
        const float frac = static_cast<float>(pos - i0);
        float l, r;
        if (stereo) {
            l = s(2 * i0) + frac * (s(2 * i1) - s(2 * i0));
            r = s(2 * i0 + 1) + frac * (s(2 * i1 + 1) - s(2 * i0 + 1));
        } else {
            l = r = s(i0) + frac * (s(i1) - s(i0));
        }
        out[2 * f] += l * gain;
        out[2 * f + 1] += r * gain;
        pos += pitch;
    }
    v.position = pos;
    v.gain = gain;
}

}  // namespace engine
