/*
 * Drives the mixer without a device: each test fills a command table, hands it over with submit()
 * and reads the result of render(). The clips are constants or ramps, so the expected output
 * follows from plain arithmetic. A mixer carries play positions and gain glides from one render to
 * the next, so the order and length of the renders matter, and a case that needs a clean start
 * makes its own mixer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

using namespace engine;

namespace {

// Clips hold 16-bit samples: mixed values match within one step of 16 bits.
constexpr float kTol = Clip::kStep;

// The frame must hold one value per channel; it is repeated to give interleaved samples, so {0.1,
// -0.2} becomes 0.1, -0.2, 0.1, -0.2 and so on.
Clip constant(int channels, std::vector<float> frame, int frames) {
    Clip c;
    c.name = "constant";
    c.channels = channels;
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) samples.insert(samples.end(), frame.begin(), frame.end());
    c.setSamples(samples);
    return c;
}

// Mono ramp 0, step, 2 step, ...: each output sample tells which frame was read.
Clip ramp(int frames, float step = 0.001f) {
    Clip c;
    c.name = "ramp";
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(step * static_cast<float>(i));
    c.setSamples(samples);
    return c;
}

// The command keeps a pointer to the clip, so pass a named clip that outlives the renders, not a
// temporary.
VoiceCommand voice(const Clip& clip, float gain = 1.f, bool loop = false, std::uint32_t generation = 1) {
    VoiceCommand v;
    v.clip = &clip;
    v.playing = true;
    v.loop = loop;
    v.gain = gain;
    v.generation = generation;
    return v;
}

// Output is interleaved stereo: out[2 * f] is the left side of frame f and out[2 * f + 1] the
// right. The 99 filling makes a sample that was never written stand out.
std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * Mixer::kChannels, 99.f);  // overwritten
    m.render(out.data(), frames);
    return out;
}

}  // namespace

// Both clips are longer than the 192 frames rendered per case, so neither voice ends early. In the
// second case the left is 0.25 + 0.5 * 0.1 = 0.30 and the right is 0.25 - 0.5 * 0.2 = 0.15.
TEST(Mixer, VoicesAddAndGainsScale) {
    const Clip mono = constant(1, {0.25f}, 4096);
    const Clip stereo = constant(2, {0.1f, -0.2f}, 4096);
    struct Case {
        float gainA, gainB, master;
        float left, right;
    };
    const Case cases[] = {
        {1.f, 1.f, 1.f, 0.35f, 0.05f},    // mono goes to both sides, stereo keeps its own
        {1.f, 0.5f, 1.f, 0.30f, 0.15f},
        {0.f, 1.f, 1.f, 0.10f, -0.20f},
        {1.f, 1.f, 0.5f, 0.175f, 0.025f}, // the master scales the sum
        {2.f, 1.f, 1.f, 0.35f, 0.05f},    // gains held within 0..1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gainA << " " << c.gainB << " " << c.master);
        Mixer m;
        Mixer::Commands cmds{};
        cmds[0] = voice(mono, c.gainA);
        cmds[5] = voice(stereo, c.gainB);
        // The first buffer runs at master 1, the second takes up the glide to the case's master,
        // and only the third, at a steady level, is measured.
        m.submit(cmds, 1.f);
        render(m, 64);
        m.submit(cmds, c.master);
        render(m, 64);  // the master glides over one buffer
        std::vector<float> out = render(m, 64);
        for (int f = 0; f < 64; ++f) {
            ASSERT_NEAR(out[2 * f], c.left, kTol) << "frame " << f;
            ASSERT_NEAR(out[2 * f + 1], c.right, kTol) << "frame " << f;
        }
    }
}

TEST(Mixer, ClipEndsLoopsPitchAndRestarts) {
    const Clip r = ramp(100);
    {
        SCOPED_TRACE("a non-looping voice ends with its clip");
        Mixer m;
        Mixer::Commands cmds{};
        cmds[0] = voice(r);
        m.submit(cmds, 1.f);
        std::vector<float> out = render(m, 150);
        for (int f = 0; f < 150; ++f) ASSERT_NEAR(out[2 * f], f < 100 ? 0.001f * static_cast<float>(f) : 0.f, kTol);
        out = render(m, 16);  // and stays ended, however long the command says playing
        for (float s : out) ASSERT_EQ(s, 0.f);
    }
    {
        SCOPED_TRACE("a looping voice wraps");
        Mixer m;
        Mixer::Commands cmds{};
        cmds[0] = voice(r, 1.f, true);
        m.submit(cmds, 1.f);
        std::vector<float> out = render(m, 250);
        for (int f = 0; f < 250; ++f) ASSERT_NEAR(out[2 * f], 0.001f * static_cast<float>(f % 100), kTol);
    }
    {
        SCOPED_TRACE("pitch 2 reads every other frame, 0.5 interpolates");
        // At pitch 0.5, output frame 3 reads position 1.5 and gives 0.0015, between two clip
        // frames. At pitch 2 the 40 frames reach only position 78, short of the clip's end.
        for (float pitch : {2.f, 0.5f}) {
            Mixer m;
            Mixer::Commands cmds{};
            cmds[0] = voice(r);
            cmds[0].pitch = pitch;
            m.submit(cmds, 1.f);
            std::vector<float> out = render(m, 40);
            for (int f = 0; f < 40; ++f) ASSERT_NEAR(out[2 * f], 0.001f * pitch * static_cast<float>(f), kTol);
        }
    }
    {
        SCOPED_TRACE("a new generation starts over at its frame, fading in unless at the start");
        const Clip longer = ramp(1000, 0.0005f);
        Mixer m;
        Mixer::Commands cmds{};
        cmds[0] = voice(longer);
        m.submit(cmds, 1.f);
        EXPECT_NEAR(render(m, 30)[2], 0.0005f, kTol);  // full gain at once
        m.submit(cmds, 1.f);
        // The first render read frames 0 to 29, so a voice that goes on is now at frame 30; a
        // restart would give 0 here.
        EXPECT_NEAR(render(m, 1)[0], 0.0005f * 30, kTol);  // the same generation goes on
        cmds[0].generation = 2;
        cmds[0].startFrame = 500;
        m.submit(cmds, 1.f);
        std::vector<float> out = render(m, 300);
        // Frame 500 holds 0.25, so a first sample under 0.01 can only come from the fade-in. Fade
        // and ramp both rise, hence the strictly growing output, and after kRampFrames the clip is
        // heard at full gain.
        EXPECT_LT(out[0], 0.01f);
        for (int f = 1; f < 300; ++f) ASSERT_GT(out[2 * f], out[2 * (f - 1)]);
        for (int f = Mixer::kRampFrames; f < 300; ++f)
            ASSERT_NEAR(out[2 * f], 0.0005f * static_cast<float>(500 + f), kTol);
    }
}

// Stopping or turning down glides over a few milliseconds instead of a click.
TEST(Mixer, StopsAndGainChangesRampInsteadOfCutting) {
    // A constant clip has no step where it loops, so each change in the output comes from the gain
    // alone.
    const Clip c = constant(1, {0.5f}, 48000);
    Mixer m;
    Mixer::Commands cmds{};
    cmds[0] = voice(c, 1.f, true);
    m.submit(cmds, 1.f);
    render(m, 32);

    cmds[0].gain = 0.5f;
    m.submit(cmds, 1.f);
    std::vector<float> out = render(m, 512);
    EXPECT_LT(out[0], 0.5f);
    EXPECT_GT(out[0], 0.49f);  // a small first step
    // The glide has a fixed rate, not a fixed duration: going from gain 1 to 0.5 takes about half
    // of kRampFrames, and the 10 extra frames are slack.
    EXPECT_NEAR(out[2 * (Mixer::kRampFrames / 2 + 10)], 0.25f, kTol);  // half-way down by then

    cmds[0].playing = false;
    m.submit(cmds, 1.f);
    out = render(m, 512);
    for (int f = 1; f < 512; ++f) ASSERT_LE(out[2 * f], out[2 * (f - 1)]);
    EXPECT_GT(out[0], 0.24f);
    EXPECT_EQ(out[2 * Mixer::kRampFrames], 0.f);
    // The count is in frames, not samples: 1056 here, although twice as many floats were written.
    EXPECT_EQ(m.framesRendered(), 32u + 512u + 512u);
}

// Up to 0.9 the limiter passes values through unchanged; above that it bends them towards 1 and
// never beyond, alike for both signs. The strict rise is asked for only below 1.2, because further
// up neighbouring results may round to the same float.
TEST(Mixer, LoudMixesAreLimitedSmoothly) {
    for (float x : {0.f, 0.3f, -0.7f, 0.9f, -0.9f}) EXPECT_EQ(Mixer::limit(x), x);
    float previous = 0.9f;
    for (float x = 0.905f; x < 100.f; x *= 1.01f) {
        float y = Mixer::limit(x);
        if (x < 1.2f) {
            ASSERT_GT(y, previous) << x;  // still rising where it is heard
        }
        ASSERT_GE(y, previous) << x;
        ASSERT_LE(y, 1.f) << x;
        ASSERT_EQ(Mixer::limit(-x), -y);
        previous = y;
    }
    const Clip loud = constant(1, {0.9f}, 1024);
    Mixer m;
    Mixer::Commands cmds{};
    // All voices at 0.9 add up to far more than 1, so the output must sit just under the ceiling.
    for (int i = 0; i < Mixer::kVoices; ++i) cmds[static_cast<std::size_t>(i)] = voice(loud);
    m.submit(cmds, 1.f);
    for (float s : render(m, 256)) {
        ASSERT_LE(s, 1.f);
        ASSERT_GT(s, 0.99f);
    }
}
