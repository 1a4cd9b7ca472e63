#pragma once
// A benchmark program's main: default flags (the caller's own win), every
// run's wall time kept, and the ratios the program exists for printed at the
// end from interleaved repetitions, with their spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Wall time (ns per iteration) of every repetition, by run name; the main
// thread's CPU time under the name with kCpu added; each counter under the
// name with " #" and the counter's name added.
using Results = std::map<std::string, std::vector<double>>;
inline const char* const kCpu = " (cpu)";

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    explicit KeepingReporter(Results& out) : out_(out) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                out_[r.run_name.str()].push_back(r.real_accumulated_time / static_cast<double>(r.iterations) * 1e9);
                out_[r.run_name.str() + kCpu].push_back(r.cpu_accumulated_time / static_cast<double>(r.iterations) * 1e9);
                for (const auto& [name, counter] : r.counters) out_[r.run_name.str() + " #" + name].push_back(counter.value);
            }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    Results& out_;
};

// Runs the registered benchmarks with defaults put before the given flags.
inline Results run(int argc, char** argv, std::vector<std::string> defaults) {
    std::vector<char*> args{argv[0]};
    for (auto& d : defaults) {
        const std::string flag = d.substr(0, d.find('='));
        bool given = false;
        for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], flag.c_str(), flag.size()) == 0;
        if (!given) args.push_back(d.data());
    }
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Results results;
    KeepingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return results;
}

// "what: A / B = median (min .. max over the repetitions)" of wall time,
// pairing the repetitions in order, then the same of CPU time (a loaded
// machine stretches wall time, not CPU time); nothing when a side is missing.
inline void printRatio(const Results& r, const std::string& a, const std::string& b, const std::string& what) {
    auto ratio = [&](const std::string& ka, const std::string& kb, double& median, double& lo, double& hi) {
        auto ia = r.find(ka), ib = r.find(kb);
        if (ia == r.end() || ib == r.end()) return std::size_t{0};
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(ia->second.size(), ib->second.size()); ++i)
            if (ib->second[i] > 0) ratios.push_back(ia->second[i] / ib->second[i]);
        if (ratios.empty()) return std::size_t{0};
        std::sort(ratios.begin(), ratios.end());
        median = ratios[ratios.size() / 2];
        lo = ratios.front();
        hi = ratios.back();
        return ratios.size();
    };
    double m = 0, lo = 0, hi = 0, cm = 0, clo = 0, chi = 0;
    const std::size_t n = ratio(a, b, m, lo, hi);
    if (!n) return;
    ratio(a + kCpu, b + kCpu, cm, clo, chi);
    std::printf("%s: %.2fx wall (%.2f .. %.2f, %+.0f%% / %+.0f%%), %.2fx cpu (%.2f .. %.2f) over %zu repetitions\n",
                what.c_str(), m, lo, hi, (lo / m - 1) * 100, (hi / m - 1) * 100, cm, clo, chi, n);
}

// CPU time this thread has used, in nanoseconds.
inline double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// A ratio that a shared machine's load cannot tilt: each iteration is one
// round that runs a chunk of work A and one of work B back to back (A first
// on even rounds, B first on odd), each timed by this thread's CPU clock, so
// both see the same minutes of the machine. set(i) prepares round i untimed.
// Reports the counter "A/B" (sum over the rounds) and the wall time of the rounds.
template <class Set, class A, class B>
void pairedRounds(benchmark::State& state, Set set, A a, B b) {
    double aNs = 0, bNs = 0;
    long round = 0;
    for (auto _ : state) {
        set(round);
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < 2; ++k) {
            const bool doA = (k == 0) == (round % 2 == 0);
            const double t0 = threadCpuNs();
            doA ? a() : b();
            (doA ? aNs : bNs) += threadCpuNs() - t0;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++round;
    }
    state.counters["A/B"] = bNs > 0 ? aNs / bNs : 0;
}

// "what: median (min .. max, -x% / +y%) over n repetitions" of a counter kept
// for each repetition, of the first run whose name starts with prefix (the
// name goes on with the run's settings, "min_time:5.000/manual_time"); nothing
// when there is none.
inline void printCounter(const Results& r, const std::string& prefix, const std::string& counter, const std::string& what) {
    const std::string tail = " #" + counter;
    auto it = r.begin();
    for (; it != r.end(); ++it)
        if (it->first.rfind(prefix, 0) == 0 && it->first.size() >= tail.size() &&
            it->first.compare(it->first.size() - tail.size(), tail.size(), tail) == 0)
            break;
    if (it == r.end() || it->second.empty()) return;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const double m = v[v.size() / 2];
    if (m <= 0) return;
    std::printf("%s: %.2fx (%.2f .. %.2f, %+.0f%% / %+.0f%%) over %zu repetitions\n", what.c_str(), m, v.front(),
                v.back(), (v.front() / m - 1) * 100, (v.back() / m - 1) * 100, v.size());
}

}  // namespace bench_support
