/*
 * Checks the bank from three sides: the static catalogue, which describes clips without making
 * them; the samples themselves, measured for length, loudness and smooth ends; and the ways of
 * making them, on demand or on a background worker. The fixture shares one fully made bank among
 * the tests that only measure clips. Tests about when clips are made build their own banks, since
 * they must begin with nothing ready. The last tests cover the 16-bit storage and the WAV file
 * written from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Made once for the whole suite: every clip of the bank.
class SoundBankClips : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the fixture, not before each one. The
    // bank is therefore shared, and tests must leave it as they found it.
    static void SetUpTestSuite() {
        bank = new SoundBank;
        bank->waitUntilAllReady();
    }
    static void TearDownTestSuite() {
        delete bank;
        bank = nullptr;
    }
    static SoundBank* bank;
};
SoundBank* SoundBankClips::bank = nullptr;

// Samples are interleaved by channel: in a stereo clip, frame 3 of channel 1 is sample 3 * 2 + 1 =
// 7.
float channelSample(const Clip& c, int frame, int channel) {
    return c.sample(static_cast<std::size_t>(frame) * static_cast<std::size_t>(c.channels) +
                    static_cast<std::size_t>(channel));
}

}  // namespace

TEST(SoundBank, CatalogueHoldsEveryNamedClipWithItsShape) {
    struct Want {
        const char* name;
        bool loops;
        double minSeconds, maxSeconds;
    };
    const Want wants[] = {
        {"menu_music", true, 8, 20},         {"menu_music_2", true, 8, 20},
        {"level_music", true, 8, 20},        {"ambience_surface", true, 4, 20},
        {"ambience_underwater", true, 4, 20}, {"swim", true, 0.5, 5},
        {"level_complete", false, 1, 5},     {"level_failed", false, 1, 5},
        {"level_complete_anim", false, 0.5, 4}, {"click", false, 0.02, 0.2},
        {"blood_splash", false, 0.2, 2},     {"shark_eat", false, 0.2, 2},
        {"shark_bite", false, 0.1, 1},       {"scream_man", false, 0.5, 3},
        {"scream_woman", false, 0.5, 3},     {"blast_underwater", false, 1, 4},
        {"blast_surface", false, 1, 4},      {"splash", false, 0.2, 2},
        {"gunshot", false, 0.2, 2},
    };
    // The sizes must match as well as the names, so a clip added to the catalogue fails here until
    // it gets a row above.
    EXPECT_EQ(SoundBank::catalogue().size(), std::size(wants));
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        const ClipInfo* info = SoundBank::info(w.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->loops, w.loops);
        EXPECT_GE(info->seconds, w.minSeconds);
        EXPECT_LE(info->seconds, w.maxSeconds);
        EXPECT_TRUE(info->channels == 1 || info->channels == 2);
        // Compares addresses: info() and indexOf() must lead to the same catalogue entry, because
        // the index is also what ready() and clip() take.
        EXPECT_EQ(&SoundBank::catalogue()[static_cast<std::size_t>(SoundBank::indexOf(w.name))], info);
    }
    EXPECT_EQ(SoundBank::indexOf("nothing"), -1);
    EXPECT_EQ(SoundBank::info("nothing"), nullptr);
}

// Each clip is as long as promised, audible, and never at the rails.
TEST_F(SoundBankClips, EveryClipIsAudibleAndWithinRange) {
    for (const ClipInfo& info : SoundBank::catalogue()) {
        SCOPED_TRACE(info.name);
        const Clip* c = bank->clip(info.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, info.name);
        EXPECT_EQ(c->channels, info.channels);
        EXPECT_EQ(c->frames(), info.frames());
        EXPECT_NEAR(c->seconds(), info.seconds, 1e-4);
        double peak = 0, energy = 0;
        // Runs over the samples of all channels together, so peak and rms describe the whole clip,
        // not one side.
        for (std::size_t i = 0; i < c->sampleCount(); ++i) {
            const float s = c->sample(i);
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            energy += static_cast<double>(s) * s;
        }
        double rms = std::sqrt(energy / static_cast<double>(c->sampleCount()));
        // Samples are clamped when stored, so an overdriven clip would show a peak of 1. The rms
        // check below catches what the peak misses: one loud spike in an otherwise silent clip.
        EXPECT_LT(peak, 0.95);  // headroom: nothing was clipped
        EXPECT_GT(peak, 0.3);
        EXPECT_GT(rms, 0.03) << "too quiet";  // about -30 dBFS
    }
}

// Loops join without a click: the step from the last frame round to the
// first is no bigger than the clip's own ordinary steps. Other clips start
// and end in silence.
TEST_F(SoundBankClips, LoopsJoinSmoothlyAndOneShotsStartAndEndSilent) {
    for (const ClipInfo& info : SoundBank::catalogue()) {
        SCOPED_TRACE(info.name);
        const Clip& c = *bank->clip(info.name);
        const int n = c.frames();
        for (int ch = 0; ch < c.channels; ++ch) {
            const float first = channelSample(c, 0, ch), last = channelSample(c, n - 1, ch);
            if (!info.loops) {
                EXPECT_LT(std::fabs(first), 0.01f);
                EXPECT_LT(std::fabs(last), 0.01f);
                continue;
            }
            std::vector<float> steps;
            for (int i = 1; i < n; ++i) steps.push_back(std::fabs(channelSample(c, i, ch) - channelSample(c, i - 1, ch)));
            // Puts the 99th percentile of the steps in its sorted place without sorting the rest:
            // of 1000 steps, the one at index 990. Using the largest step instead would let a
            // single jump inside the clip excuse an equally large one at the join. This needs
            // clips of at least two frames.
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
            const float p99 = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::fabs(first - last), p99) << "channel " << ch;
        }
    }
}

// ready() only reports and gives null for a clip not made yet, while clip() makes it on the spot.
// Both then return the same pointer, by name or by index. The second bank shows that the samples
// do not depend on which bank made them.
TEST(SoundBank, MakesClipsOnDemandOnceAndTheSameEveryTime) {
    SoundBank a, b;
    const int click = SoundBank::indexOf("click");
    EXPECT_EQ(a.ready(click), nullptr);
    EXPECT_FALSE(a.allReady());
    const Clip* first = a.clip("click");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a.ready(click), first);
    EXPECT_EQ(a.clip(click), first);  // made once
    EXPECT_EQ(b.clip("click")->pcm, first->pcm);  // deterministic
    EXPECT_EQ(a.ready(SoundBank::indexOf("swim")), nullptr);  // nothing else was made

    log::Capture capture;
    EXPECT_EQ(a.clip("clik"), nullptr);
    // Indices outside the catalogue give null as well, on either side of the range.
    EXPECT_EQ(a.clip(-1), nullptr);
    EXPECT_EQ(a.ready(999), nullptr);
    EXPECT_TRUE(capture.contains("[error] Audio clip \"clik\" does not exist"));
}

TEST(SoundBank, BackgroundSynthesisMakesEveryClip) {
    SoundBank bank;
    bank.synthesizeInBackground();
    bank.synthesizeInBackground();  // no second worker
    // The worker may have finished this clip, be making it or not have reached it. In each case
    // the pointer must stay valid and unchanged once all clips are ready, which the comparison
    // below checks.
    const Clip* eat = bank.clip("shark_eat");  // waits if the worker is on it
    ASSERT_NE(eat, nullptr);
    bank.waitUntilAllReady();
    EXPECT_TRUE(bank.allReady());
    EXPECT_EQ(bank.clip("shark_eat"), eat);
    for (int i = 0; i < static_cast<int>(SoundBank::catalogue().size()); ++i) EXPECT_NE(bank.ready(i), nullptr);
}

// Nothing is asserted: the test passes if the bank's destruction returns without a crash or a hang
// while synthesis may still be under way.
TEST(SoundBank, BankGoneWhileTheWorkerRunsIsSafe) {
    SoundBank bank;
    bank.synthesizeInBackground();
}  // the destructor stops the worker between clips

TEST(SoundBank, WavFileHoldsTheClip) {
    SoundBank bank;
    const Clip* c = bank.clip("shark_bite");
    testing_support::TempDir dir;
    const std::string path = dir.str() + "/bite.wav";
    ASSERT_TRUE(writeWav(*c, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's name and size. Each sample then adds 2.
    ASSERT_EQ(bytes.size(), 44u + c->pcm.size() * 2);
    // WAV numbers are little-endian; putting them together byte by byte keeps the checks
    // independent of the host's byte order.
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u16(20), 1u);  // PCM
    EXPECT_EQ(u16(22), static_cast<unsigned>(c->channels));
    EXPECT_EQ(u32(24), static_cast<unsigned>(kAudioRate));
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(u32(40), c->pcm.size() * 2);
    // The loudest sample is stored as it is held.
    auto loudest = std::max_element(c->pcm.begin(), c->pcm.end(),
                                    [](std::int16_t x, std::int16_t y) { return std::abs(x) < std::abs(y); });
    const std::size_t at = 44 + 2 * static_cast<std::size_t>(loudest - c->pcm.begin());
    // The cast brings the sign back: stored bytes FF FF read as 65535 and become -1.
    const auto stored = static_cast<std::int16_t>(u16(at));
    EXPECT_EQ(stored, *loudest);
    // Keeps the comparison above from passing on a silent clip, where zero would match zero.
    EXPECT_GT(std::abs(stored), 1000);

    log::Capture capture;
    // The folder does not exist, so the write must return false and log a single error.
    EXPECT_FALSE(writeWav(*c, dir.str() + "/no/such/folder/x.wav"));
    EXPECT_EQ(capture.count("[error] Cannot write the sound file"), 1);
}

TEST(SoundBank, ClipsHoldSixteenBitSamplesClampedAndRounded) {
    Clip c;
    // The scale is 32767 on both sides, so -2 is clamped to -32767, not -32768, and full scale
    // reads back as exactly 1. Values round to the nearest step: 0.5 is 16383.5 and becomes 16384,
    // 0.4 of a step becomes 0 and -0.6 becomes -1.
    c.setSamples({1.5f, -2.f, 0.5f, 0.4f / 32767.f, -0.6f / 32767.f});
    const std::vector<std::int16_t> want = {32767, -32767, 16384, 0, -1};
    EXPECT_EQ(c.pcm, want);
    EXPECT_EQ(c.sample(0), 1.f);
    EXPECT_NEAR(c.sample(2), 0.5f, Clip::kStep);
}
