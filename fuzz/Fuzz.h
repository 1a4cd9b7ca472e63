#pragma once
// A small seeded mutational fuzzer of our own (g++ has no libFuzzer): each
// target makes cases from valid seeds, mutates them, runs them against the
// real game and checks what must always hold. Crashes and sanitizer reports
// end the program; broken rules are counted as findings.
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}
    std::mt19937_64& rng() { return rng_; }
    std::uint64_t next() { return rng_(); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

    // A number text that is often at an edge: huge, tiny, not finite, odd spellings.
    std::string oddNumber();
    // A random byte string, control bytes and invalid UTF-8 included.
    std::string bytes(int maxLength);
    // One to four edits of `s`: flipped, inserted, removed or duplicated
    // bytes, a word swapped for an odd number, words swapped or repeated.
    std::string mutate(std::string s);

private:
    std::mt19937_64 rng_;
};

struct Settings {
    double seconds = 5;      // how long to run
    long long maxCases = 0;  // 0: no limit
    std::uint64_t seed = 1;
};

class Report {
public:
    explicit Report(std::string target) : target_(std::move(target)) {}
    // Keeps the case shown if the run dies inside it.
    void begin(const std::string& description);
    void finding(const std::string& what);
    long long cases() const { return cases_; }
    int findings() const { return findings_; }
    // Prints (on standard error) "fuzz TARGET: N cases in S s (seed X), F findings"; the exit code.
    int finish(const Settings& s, double seconds) const;

private:
    std::string target_;
    long long cases_ = 0;
    int findings_ = 0;
};

// Runs `one` until the time or the case count is used up.
int run(const std::string& target, const Settings& s, const std::function<void(Mutator&, Report&)>& one);

// A value for the report: control bytes as \xNN.
std::string shown(const std::string& s);

int fuzzScripts(const Settings& s);
int fuzzSaves(const Settings& s);

}  // namespace fuzz
