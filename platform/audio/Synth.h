#pragma once
// Building blocks for the synthesized clips: oscillators, envelopes, filters,
// noise, a small reverb and a stereo buffer notes are written into. Internal
// to platform/audio; the clips themselves are in ClipRecipes.cpp.
//
// Everything is deterministic: noise comes from seeded generators, so a clip
// is the same on every run.
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

float midiToHz(float note);

// Sine by table lookup: the clips need millions of them.
inline constexpr int kSineTableSize = 4096;
extern const float* const kSineTable;  // kSineTableSize + 1 entries, one cycle
inline float sine01(float phase) {     // phase in cycles, any value
    int whole = static_cast<int>(phase);
    float p = phase - static_cast<float>(whole);
    if (p < 0) p += 1.f;
    p *= kSineTableSize;
    int i = static_cast<int>(p);
    if (i >= kSineTableSize) i = kSineTableSize - 1;  // rounding at the top of a cycle
    float f = p - static_cast<float>(i);
    return kSineTable[i] + f * (kSineTable[i + 1] - kSineTable[i]);
}

// Phase in cycles [0, 1), for frequencies below the rate.
struct Phase {
    float value = 0;
    float advance(float hz, float rate) {
        float p = value;
        value += hz / rate;
        if (value >= 1.f) value -= 1.f;
        return p;
    }
};

// A sine at a fixed frequency by rotating a unit vector: no table, no
// wrapping. In double it stays on the circle for far longer than any clip.
struct Rotor {
    double c = 1, s = 0, cr = 1, sr = 0;
    Rotor(float hz, float rate) : cr(std::cos(2.0 * 3.14159265358979323846 * hz / rate)), sr(std::sin(2.0 * 3.14159265358979323846 * hz / rate)) {}
    float sin() const { return static_cast<float>(s); }
    float cos() const { return static_cast<float>(c); }
    void step() {
        double nc = c * cr - s * sr;
        s = s * cr + c * sr;
        c = nc;
    }
};

// Band-limited sawtooth (polyBLEP), -1..1.
struct Saw {
    float phase = 0;
    float next(float hz, float rate) {
        float dt = hz / rate;
        if (dt > 0.5f) dt = 0.5f;
        float t = phase;
        float v = 2.f * t - 1.f;
        if (t < dt) {
            float x = t / dt;
            v -= x + x - x * x - 1.f;
        } else if (t > 1.f - dt) {
            float x = (t - 1.f) / dt;
            v -= x * x + x + x + 1.f;
        }
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        return v;
    }
};

// Deterministic white noise, -1..1.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.f / 2147483648.f);
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * (0.5f * next() + 0.5f); }
};

// Random walk with a leak: deep rumble, -1..1 roughly.
struct BrownNoise {
    Noise white;
    float y = 0;
    explicit BrownNoise(std::uint32_t seed) : white(seed) {}
    float next() {
        y = 0.996f * y + 0.06f * white.next();
        return y;
    }
};

struct OnePoleLow {
    float y = 0, a = 1;
    void setCutoff(float hz, float rate) { a = 1.f - std::exp(-kTwoPi * hz / rate); }
    float process(float x) { return y += a * (x - y); }
};

// What a one-pole low-pass leaves out: takes away rumble below the cutoff.
struct OnePoleHigh {
    OnePoleLow low;
    void setCutoff(float hz, float rate) { low.setCutoff(hz, rate); }
    float process(float x) { return x - low.process(x); }
};

// State-variable filter (trapezoidal): low, band and high outputs at once.
struct Svf {
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void set(float hz, float q, float rate);
    void process(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

// Attack, decay to sustain, release after the gate closes; times in seconds.
struct Adsr {
    float attack = 0.005f, decay = 0.1f, sustain = 1.f, release = 0.1f;
    // Level at t seconds after the note began, the gate open for gate seconds.
    float at(float t, float gate) const;
    float length(float gate) const { return gate + release; }
};

// Feedback comb and allpass delays of a Schroeder-style room.
class Reverb {
public:
    // roomSize and damping 0..1.
    Reverb(float rate, float roomSize, float damping);
    // The room's answer to count frames of interleaved stereo, into wet.
    void process(const float* in, float* wet, int count);

private:
    struct Comb {
        std::vector<float> line;
        int pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        int pos = 0;
    };
    Comb combs_[2][4];
    Allpass allpasses_[2][2];
    float feedback_, damp_;
};

// A stereo buffer of a fixed length. Notes and sounds are added into it; in
// a looping buffer whatever runs past the end wraps round to the start, so
// a note that rings across the loop point is heard on both sides.
class Track {
public:
    Track(int frames, bool looping) : frames_(frames), looping_(looping), data_(2 * frames, 0.f) {}
    int frames() const { return frames_; }
    bool looping() const { return looping_; }
    void add(int frame, float left, float right) {
        if (frame >= frames_) {
            if (!looping_) return;
            frame %= frames_;
        }
        if (frame < 0) return;
        data_[2 * frame] += left;
        data_[2 * frame + 1] += right;
    }
    void addPanned(int frame, float v, float pan) {  // pan -1 left .. 1 right
        add(frame, v * (0.5f - 0.5f * pan) * 1.41421356f, v * (0.5f + 0.5f * pan) * 1.41421356f);
    }
    float* data() { return data_.data(); }
    std::vector<float>& samples() { return data_; }

    // A reverb over the whole buffer. In a looping buffer the room's tail
    // also crosses the loop point into the start.
    void applyReverb(float roomSize, float damping, float mix, float rate);
    // Linear fades at either end (non-looping buffers).
    void fadeEnds(float inSeconds, float outSeconds, float rate);

private:
    int frames_;
    bool looping_;
    std::vector<float> data_;
};

// Folds what a rendering produced past its loop length back over its head
// with an equal-power crossfade, so the loop plays on without a seam: the
// first frame of the result is the frame that followed the last one.
// rendered holds (loopFrames + overlap) frames of the given channel count;
// the result holds loopFrames.
std::vector<float> crossfadeLoop(const std::vector<float>& rendered, int loopFrames, int overlap, int channels);

// Scales the samples so the largest magnitude is peak.
void normalize(std::vector<float>& samples, float peak);

}  // namespace engine::synth
