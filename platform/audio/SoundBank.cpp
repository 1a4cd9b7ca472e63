/*
 * Synthesizes sound clips from their recipes, each at most once, and can write one out as a WAV
 * file. One index serves the recipe list, the catalogue and the slots. A clip gets made by a
 * direct call, by the single thread that serves requests, or by a small pool that walks the whole
 * bank; all three meet in clip(int), whose once flag settles races between them. Callers that must
 * not wait use ready instead, which only looks at a flag.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/audio/ClipRecipes.h"
#include "platform/core/Log.h"

namespace engine {

// Held by pointer in slots_, since a once_flag and atomics can be neither copied nor moved. asked
// means queued at some time, made means the samples can be read.
struct SoundBank::Slot {
    std::once_flag once;
    std::atomic<bool> made{false};
    std::atomic<bool> asked{false};
    Clip clip;
};

namespace {

void make(const synth::Recipe& recipe, Clip& clip) {
    clip.name = recipe.info.name;
    clip.channels = recipe.info.channels;
    std::vector<float> samples = recipe.render();
    // The length is promised before synthesis; hold the samples to it.
    samples.resize(static_cast<std::size_t>(recipe.info.frames()) * static_cast<std::size_t>(clip.channels), 0.f);
    // After the resize a short render ends in silence and a long one is cut, so frame counts in
    // the catalogue hold for the finished clip.
    clip.setSamples(samples);
}

// Clamping first keeps the cast in range. Both ends are symmetric: 1 gives 32767, -1 gives -32767,
// and 0.5 rounds to 16384.
std::int16_t toPcm(float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f)); }

}  // namespace

void Clip::setSamples(const std::vector<float>& samples) {
    pcm.resize(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), toPcm);
}

SoundBank::SoundBank() {
    for (std::size_t i = 0; i < synth::recipes().size(); ++i) slots_.push_back(std::make_unique<Slot>());
}

// cancel_ is set under the mutex so the request thread cannot miss it between testing its
// condition and going to sleep. Clips already being synthesized are finished before the joins
// return; queued ones are dropped.
SoundBank::~SoundBank() {
    {
        std::lock_guard lock(askedMutex_);
        cancel_ = true;
    }
    askedSignal_.notify_all();
    if (askedWorker_.joinable()) askedWorker_.join();
    for (std::thread& w : workers_) w.join();
}

void SoundBank::request(int index) {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return;
    Slot& s = *slots_[static_cast<std::size_t>(index)];
    // The exchange lets only the first caller through, so an index enters the queue at most once
    // however often it is requested.
    if (s.made.load(std::memory_order_acquire) || s.asked.exchange(true)) return;
    {
        std::lock_guard lock(askedMutex_);
        asked_.push_back(index);
        // The thread starts with the first request that gets this far, under the lock so that two
        // callers cannot both start it.
        if (!askedWorker_.joinable()) askedWorker_ = std::thread([this] { makeAsked(); });
    }
    askedSignal_.notify_one();
}

void SoundBank::makeAsked() {
    std::unique_lock lock(askedMutex_);
    for (;;) {
        askedSignal_.wait(lock, [this] { return cancel_ || !asked_.empty(); });
        if (cancel_) return;
        const int index = asked_.front();
        asked_.erase(asked_.begin());
        // Synthesis runs unlocked, so request can go on queueing meanwhile. The lock is taken
        // again before the queue is next tested.
        lock.unlock();
        clip(index);
#ifdef __GLIBC__
        // Synthesis works in large float buffers; give their pages back
        // rather than keep them in this thread's heap for good.
        malloc_trim(0);
#endif
        lock.lock();
    }
}

const std::vector<ClipInfo>& SoundBank::catalogue() {
    static const std::vector<ClipInfo> list = [] {
        std::vector<ClipInfo> out;
        for (const auto& r : synth::recipes()) out.push_back(r.info);
        return out;
    }();
    return list;
}

// A linear search where the first match wins; -1 means the name is unknown.
int SoundBank::indexOf(std::string_view name) {
    const auto& list = catalogue();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (name == list[i].name) return static_cast<int>(i);
    return -1;
}

const ClipInfo* SoundBank::info(std::string_view name) {
    int i = indexOf(name);
    return i < 0 ? nullptr : &catalogue()[static_cast<std::size_t>(i)];
}

const Clip* SoundBank::clip(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        log::error("Audio clip \"" + std::string(name) + "\" does not exist");
        return nullptr;
    }
    return clip(i);
}

const Clip* SoundBank::clip(int index) {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    Slot& s = *slots_[static_cast<std::size_t>(index)];
    // A second caller for the same clip blocks here until the first has finished, then gets the
    // same pointer. Clips differ in their flags, so different ones can be made in parallel.
    std::call_once(s.once, [&] {
        make(synth::recipes()[static_cast<std::size_t>(index)], s.clip);
        // Stored last, with release order, so a thread that sees true through the acquire load in
        // ready also sees the finished samples.
        s.made.store(true, std::memory_order_release);
    });
    return &s.clip;
}

// Never starts or waits for synthesis; null means a bad index or a clip not made yet.
const Clip* SoundBank::ready(int index) const {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    const Slot& s = *slots_[static_cast<std::size_t>(index)];
    return s.made.load(std::memory_order_acquire) ? &s.clip : nullptr;
}

void SoundBank::synthesizeInBackground() {
    if (!workers_.empty()) return;
    // A few threads at most: the game itself goes on meanwhile.
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves a core free where it can: 8 cores give 3 threads, 3 give 2. An unknown count is
    // reported as 0 and gives 1.
    const unsigned count = cores > 2 ? std::min(3u, cores - 1) : 1u;
    for (unsigned t = 0; t < count; ++t)
        workers_.emplace_back([this] {
            // The threads draw indexes from one shared counter, so a slow clip holds up only its
            // own thread. Cancelling takes effect between clips.
            for (int i = nextForWorkers_++; i < static_cast<int>(slots_.size()) && !cancel_; i = nextForWorkers_++)
                clip(i);
        });
}

void SoundBank::waitUntilAllReady() {
    // The calling thread makes whatever is still missing itself, and waits for clips another
    // thread has in hand.
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) clip(i);
}

bool SoundBank::allReady() const {
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        if (!ready(i)) return false;
    return true;
}

namespace {
// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void put16(std::FILE* f, std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xffff));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

bool writeWav(const Clip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::error("Cannot write the sound file \"" + path + "\"");
        return false;
    }
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto dataBytes = static_cast<std::uint32_t>(clip.pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Counts what follows this field: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header, then the samples.
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, channels);
    put32(f, kAudioRate);
    put32(f, kAudioRate * channels * 2u);
    put16(f, static_cast<std::uint16_t>(channels * 2));
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (std::int16_t s : clip.pcm) put16(f, static_cast<std::uint16_t>(s));
    bool ok = std::ferror(f) == 0;
    // Closing flushes buffered bytes and can itself fail, so it counts towards the result. It
    // stands before the && so the file is closed even after a write error.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log::error("Cannot write the sound file \"" + path + "\"");
    return ok;
}

}  // namespace engine
