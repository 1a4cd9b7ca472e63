#pragma once
// A benchmark program's main: default flags (the caller's own win), every
// run's wall time kept, and the ratios the program exists for printed at the
// end from interleaved repetitions, with their spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Wall time (ns per iteration) of every repetition, by run name.
using Results = std::map<std::string, std::vector<double>>;

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    explicit KeepingReporter(Results& out) : out_(out) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                out_[r.run_name.str()].push_back(r.real_accumulated_time / static_cast<double>(r.iterations) * 1e9);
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

// "what: A / B = median (min .. max over the repetitions)", pairing the
// repetitions in order; nothing when either side did not run.
inline void printRatio(const Results& r, const std::string& a, const std::string& b, const std::string& what) {
    auto ia = r.find(a), ib = r.find(b);
    if (ia == r.end() || ib == r.end()) return;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(ia->second.size(), ib->second.size()); ++i)
        if (ib->second[i] > 0) ratios.push_back(ia->second[i] / ib->second[i]);
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("%s: %.2fx (%.2f .. %.2f over %zu repetitions, spread %+.0f%% / %+.0f%%)\n", what.c_str(), median,
                ratios.front(), ratios.back(), ratios.size(), (ratios.front() / median - 1) * 100,
                (ratios.back() / median - 1) * 100);
}

}  // namespace bench_support
