/*
 * Tabulates a sine, works out envelope levels and filter coefficients, and runs the whole-buffer
 * passes over rendered sound: reverb, end fades, loop crossfade and peak scaling. Stereo data is
 * interleaved, so frame n sits at 2n and 2n + 1. Svf::set only fills in the coefficients that the
 * inline process then uses, so it has to come first. Track::applyReverb feeds a Reverb chunk by
 * chunk, and the delay lines and positions kept in it carry the tail from one chunk to the next.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>

namespace engine::synth {

namespace {
// The extra last entry closes the cycle: sine01 blends entries i and i + 1, and i can be
// kSineTableSize - 1.
const std::array<float, kSineTableSize + 1> g_sine = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i)
        t[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineTableSize));
    return t;
}();
}  // namespace

const float* const kSineTable = g_sine.data();

// Note 69 gives 440 Hz and every 12 notes double it: 81 gives 880, 57 gives 220.
float midiToHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

void Svf::set(float hz, float q, float rate) {
    // The ceiling keeps the angle passed to tan at 0.45 pi or less, short of pi / 2 where tan runs
    // off to infinity. At 48000 Hz that means 21600 Hz.
    hz = std::clamp(hz, 10.f, 0.45f * rate);
    g = std::tan(kPi * hz / rate);
    k = 1.f / std::max(q, 0.05f);
    a1 = 1.f / (1.f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

float Adsr::at(float t, float gate) const {
    // The level while the gate is open. The strict comparisons mean a zero attack or decay never
    // reaches its division.
    auto held = [this](float u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.f - (1.f - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0) return 0;
    if (t <= gate) return held(t);
    // The release falls from the level reached when the gate closed, so a short note does not
    // jump. With attack 0.1 and gate 0.05 it starts at 0.5, and halfway through the release it is
    // 0.5 * 0.25 = 0.125.
    float x = (t - gate) / release;
    if (x >= 1) return 0;
    return held(gate) * (1 - x) * (1 - x);
}

// The feedback lies between 0.7 and 0.97, below 1 so that the echoes die out. Line lengths are cut
// to whole samples (25.3 ms at 48000 Hz gives 1214), and the rate must leave each line at least
// one, since process reads a line before it looks at its length.
Reverb::Reverb(float rate, float roomSize, float damping)
    : feedback_(0.7f + 0.27f * std::clamp(roomSize, 0.f, 1.f)), damp_(std::clamp(damping, 0.f, 1.f)) {
    // Delay lengths in milliseconds: unrelated to each other so the echoes
    // smear into a tail instead of ringing at one pitch.
    const float combMs[4] = {25.3f, 28.7f, 31.1f, 35.9f};
    const float allpassMs[2] = {11.7f, 4.6f};
    for (int ch = 0; ch < 2; ++ch) {
        float spread = ch == 0 ? 0.f : 0.77f;  // the right side slightly longer: width
        for (int i = 0; i < 4; ++i)
            combs_[ch][i].line.assign(static_cast<std::size_t>((combMs[i] + spread) * rate / 1000.f), 0.f);
        for (int i = 0; i < 2; ++i)
            allpasses_[ch][i].line.assign(static_cast<std::size_t>((allpassMs[i] + spread) * rate / 1000.f), 0.f);
    }
}

void Reverb::process(const float* in, float* wet, int count) {
    for (int n = 0; n < count; ++n) {
        // Both sides feed one mono input, so width comes from the differing line lengths alone. It
        // is scaled down because the combs build up: at feedback 0.97 a steady input grows about
        // 33 times in each.
        float input = (in[2 * n] + in[2 * n + 1]) * 0.05f;
        for (int ch = 0; ch < 2; ++ch) {
            float out = 0;
            for (Comb& c : combs_[ch]) {
                float y = c.line[c.pos];
                // A low-pass inside the loop, so high frequencies fade faster with each pass.
                // Damping 0 leaves the echo as it is; damping 1 holds store at 0, which leaves a
                // single echo.
                c.store = y * (1.f - damp_) + c.store * damp_;
                c.line[c.pos] = input + c.store * feedback_;
                if (++c.pos == static_cast<int>(c.line.size())) c.pos = 0;
                out += y;
            }
            for (Allpass& a : allpasses_[ch]) {
                float b = a.line[a.pos];
                a.line[a.pos] = out + b * 0.5f;
                out = b - out;
                if (++a.pos == static_cast<int>(a.line.size())) a.pos = 0;
            }
            wet[2 * n + ch] = out;
        }
    }
}

void Track::applyReverb(float roomSize, float damping, float mix, float rate) {
    Reverb room(rate, roomSize, damping);
    constexpr int kChunk = 1024;
    std::vector<float> wet(2 * kChunk);
    const std::vector<float> dry = data_;
    // A looping buffer first warms the room on its own last seconds: by then
    // older echoes have died away (the tail falls some 40 dB a second).
    const int warm = looping_ ? std::min(frames_, static_cast<int>(2.f * rate)) : 0;
    // The output of this pass is thrown away; only the state left in the lines matters when frame
    // 0 is processed.
    for (int start = frames_ - warm; start < frames_; start += kChunk)
        room.process(dry.data() + 2 * start, wet.data(), std::min(kChunk, frames_ - start));
    for (int start = 0; start < frames_; start += kChunk) {
        int n = std::min(kChunk, frames_ - start);
        room.process(dry.data() + 2 * start, wet.data(), n);
        for (int i = 0; i < 2 * n; ++i) data_[2 * start + i] += mix * wet[i];
    }
}

void Track::fadeEnds(float inSeconds, float outSeconds, float rate) {
    // Each fade is held to the buffer's length, and a length of 0 skips its loop and so the
    // division. Where the two fades overlap, their gains multiply.
    int in = std::min(frames_, static_cast<int>(inSeconds * rate));
    int out = std::min(frames_, static_cast<int>(outSeconds * rate));
    for (int i = 0; i < in; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(in);
        data_[2 * i] *= g;
        data_[2 * i + 1] *= g;
    }
    for (int i = 0; i < out; ++i) {
        int f = frames_ - 1 - i;
        float g = static_cast<float>(i) / static_cast<float>(out);
        data_[2 * f] *= g;
        data_[2 * f + 1] *= g;
    }
}

std::vector<float> crossfadeLoop(const std::vector<float>& rendered, int loopFrames, int overlap, int channels) {
    std::vector<float> out(rendered.begin(), rendered.begin() + static_cast<long>(loopFrames) * channels);
    overlap = std::min(overlap, loopFrames);
    for (int i = 0; i < overlap; ++i) {
        // The squares of head and tail add up to 1, which keeps the power even: at i = 0 they are
        // 0 and 1, halfway both are about 0.707.
        float theta = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(overlap);
        float head = std::sin(theta), tail = std::cos(theta);
        for (int c = 0; c < channels; ++c) {
            std::size_t at = static_cast<std::size_t>(i) * channels + c;
            std::size_t past = static_cast<std::size_t>(loopFrames + i) * channels + c;
            out[at] = rendered[at] * head + rendered[past] * tail;
        }
    }
    return out;
}

void normalize(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float s : samples) top = std::max(top, std::fabs(s));
    // A silent or empty buffer stays as it is, since there is no peak to divide by.
    if (top <= 0) return;
    float k = peak / top;
    for (float& s : samples) s *= k;
}

}  // namespace engine::synth
