// Sound costs: making the clips at start-up (all of them, and each one), the
// mixer's buffer on the device thread, and the per-frame source upkeep on the
// main thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace {

// Everything the game plays, as a fresh program makes it.
void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        bank.waitUntilAllReady();
        benchmark::DoNotOptimize(bank.ready(0));
    }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same on the background workers, as the game does once a device opens:
// wall time until the last clip is ready (the waiting thread lends a hand).
void BM_SynthesizeInBackground(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        bank.synthesizeInBackground();
        bank.waitUntilAllReady();
    }
}
BENCHMARK(BM_SynthesizeInBackground)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SynthesizeClip(benchmark::State& state) {
    const auto index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SoundBank bank;
        benchmark::DoNotOptimize(bank.clip(index));
    }
    state.SetLabel(SoundBank::catalogue()[static_cast<std::size_t>(index)].name);
}
BENCHMARK(BM_SynthesizeClip)->DenseRange(0, 17)->Unit(benchmark::kMillisecond)->Iterations(3);

// One device buffer (1024 frames, about 21 ms) with this many voices playing
// made clips, stereo and mono, at mixed pitches.
void BM_MixBuffer(benchmark::State& state) {
    static SoundBank bank;
    const int count = static_cast<int>(state.range(0));
    const int clips = static_cast<int>(SoundBank::catalogue().size());
    Mixer mixer;
    Mixer::Commands cmds{};
    for (int i = 0; i < count; ++i) {
        VoiceCommand& v = cmds[static_cast<std::size_t>(i)];
        v.clip = bank.clip(i % clips);
        v.playing = true;
        v.loop = true;
        v.gain = 0.2f;
        v.pitch = i % 3 == 0 ? 1.f : 0.9f + 0.05f * static_cast<float>(i % 5);
        v.generation = 1;
    }
    std::vector<float> out(1024 * Mixer::kChannels);
    mixer.submit(cmds, 1.f);
    mixer.render(out.data(), 1024);
    long before = g_allocations.load();
    for (auto _ : state) {
        mixer.submit(cmds, 1.f);
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/buffer"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// The main thread's share each frame: advancing playing sources (no device).
void BM_SourcesFrame(benchmark::State& state) {
    Engine e;
    e.addSystem<AudioSystem>(e);
    for (long i = 0; i < state.range(0); ++i) {
        auto& s = e.createObject("S").addComponent<AudioSource>();
        s.clip = "ambience_surface";
        s.loop = true;
        s.play();
    }
    for (int i = 0; i < 3; ++i) e.runFrame(1.f / 60);
    long before = g_allocations.load();
    for (auto _ : state) e.runFrame(1.f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SourcesFrame)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
