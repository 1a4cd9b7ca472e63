#pragma once
// The game's sounds, synthesized by the program itself: music loops,
// ambience loops, jingles and effects, each under its name.
//
// The list of clips, with their exact lengths, is fixed and known without
// synthesizing anything, so headless runs time their sources without a
// sample being made. Samples are made once per bank: on first request, or
// on a worker thread when a sound first asks for it (request), or all of
// them on worker threads (synthesizeInBackground). A clip's samples never change once made.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// Every clip and the mixer run at this rate; the device converts if it must.
inline constexpr int kAudioRate = 48000;

// Samples of one sound, interleaved, mono or stereo: kept as 16-bit PCM
// (half the memory of floats), read as floats within [-1, 1].
struct Clip {
    std::string name;
    int channels = 1;
    std::vector<std::int16_t> pcm;
    static constexpr float kStep = 1.f / 32767.f;  // one 16-bit step
    float sample(std::size_t i) const { return static_cast<float>(pcm[i]) * kStep; }
    std::size_t sampleCount() const { return pcm.size(); }
    // Stores floats (clamped to [-1, 1]) rounded to the nearest step.
    void setSamples(const std::vector<float>& samples);
    int frames() const { return channels > 0 ? static_cast<int>(pcm.size()) / channels : 0; }
    float seconds() const { return static_cast<float>(frames()) / kAudioRate; }
};

// What is known of a clip before it is made.
struct ClipInfo {
    const char* name;
    double seconds;
    int channels;
    bool loops;  // made to play round without a seam
    int frames() const { return static_cast<int>(seconds * kAudioRate + 0.5); }
};

class SoundBank {
public:
    SoundBank();
    ~SoundBank();  // stops background work between clips and waits for it
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    static const std::vector<ClipInfo>& catalogue();
    static int indexOf(std::string_view name);  // -1: no such clip
    static const ClipInfo* info(std::string_view name);

    // The clip, made now if need be (waiting for the worker if it is making
    // that clip). Null and an error line for an unknown name.
    const Clip* clip(std::string_view name);
    const Clip* clip(int index);
    // The clip if it is made already; never waits.
    const Clip* ready(int index) const;

    // Makes the clip on a worker thread unless it is made or asked for
    // already; never waits. Clips nobody plays are never made.
    void request(int index);

    // Makes every clip on a few worker threads, taken in catalogue order (the
    // menu music first). Calling it again does nothing.
    void synthesizeInBackground();
    void waitUntilAllReady();
    bool allReady() const;

private:
    struct Slot;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::thread> workers_;
    std::atomic<int> nextForWorkers_{0};
    std::atomic<bool> cancel_{false};
    // Clips asked for one by one, made in the order asked.
    std::mutex askedMutex_;
    std::condition_variable askedSignal_;
    std::vector<int> asked_;
    std::thread askedWorker_;
    void makeAsked();
};

// A clip as a 16-bit PCM WAV file; false and an error line when the file
// cannot be written.
bool writeWav(const Clip& clip, const std::string& path);

}  // namespace engine
