/*
 * Feeds odd inputs from a seeded generator to one target's case function until the time or the
 * case count is used up. run owns the Mutator and the Report and lends both to each case, which
 * calls begin to be counted and to name itself, and finding for a broken rule. The text given to
 * begin is kept at file scope, so the sanitizer's death callback, which takes no arguments, can
 * still print it.
 */
#include "fuzz/Fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Weak, so the program also links without a sanitizer runtime; the address is then null, and run
// tests it before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace fuzz {
namespace {

std::string lastCase;
std::string lastTarget;

void sayLastCase() {
    std::fprintf(stderr, "fuzz %s: the run died in this case: %s\n", lastTarget.c_str(), shown(lastCase).c_str());
}

}  // namespace

std::string shown(const std::string& s) {
    std::string out;
    // Read as unsigned: as a negative char, 0xff would print with sign-extended digits. A newline
    // comes out as \x0a.
    for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Mutator::oddNumber() {
    static const std::vector<std::string> odd = {
        "1e37", "-1e37", "1e20", "1.5e17", "1e308", "1e309", "-1e309", "nan", "NaN", "inf", "-inf", "1e-320",
        "0", "-0", "+0", "0.0000001", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "9223372036854775807", "9223372036854775808", "99999999999999999999999", "0x10", "1e", "1.", ".5", "-.5",
        "1..2", "--1", "+-1", "1e+", "12abc", "", "1,5", "\xef\xbc\x91"};
    // A shift by 0 to 62 places spreads the numbers over small and huge magnitudes, negative ones
    // included.
    if (chance(30)) return std::to_string(static_cast<long long>(rng_()) >> below(63));
    if (chance(20)) {
        std::uniform_real_distribution<double> d(-2, 2);
        return std::to_string(d(rng_));
    }
    return pick(odd);
}

std::string Mutator::bytes(int maxLength) {
    std::string s;
    const int n = below(maxLength + 1);
    for (int i = 0; i < n; ++i) {
        if (chance(70)) s += static_cast<char>(0x20 + below(0x5f));
        else s += static_cast<char>(below(256));
    }
    return s;
}

std::string Mutator::mutate(std::string s) {
    const int edits = 1 + below(4);
    for (int e = 0; e < edits; ++e) {
        // From 0 to the size inclusive: an insert may land at the very end, while the flip and the
        // erase pull the position back to the last byte.
        const std::size_t at = s.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(s.size()) + 1));
        switch (below(9)) {
            case 0:  // flip a byte
                if (!s.empty()) s[std::min(at, s.size() - 1)] ^= static_cast<char>(1 << below(8));
                break;
            case 1: s.insert(at, 1, static_cast<char>(below(256))); break;
            case 2:
                if (!s.empty()) s.erase(std::min(at, s.size() - 1), 1 + below(3));
                break;
            case 3: s.insert(at, s.substr(0, std::min<std::size_t>(s.size(), 8))); break;
            case 4: {  // a word becomes an odd number
                // Splitting on white space and joining with single spaces also evens out the gaps.
                // Text without a word stays as it is.
                std::vector<std::string> w;
                std::istringstream in(s);
                for (std::string x; in >> x;) w.push_back(x);
                if (w.empty()) break;
                w[static_cast<std::size_t>(below(static_cast<int>(w.size())))] = oddNumber();
                s.clear();
                for (auto& x : w) s += (s.empty() ? "" : " ") + x;
                break;
            }
            // The length is given because a plain literal would end at its NUL and insert nothing.
            case 5: s.insert(at, chance(50) ? std::string("\0", 1) : std::string("\xef\xbb\xbf")); break;
            case 6: s.insert(at, chance(50) ? "  " : "\t#"); break;
            case 7: s.append(" ").append(oddNumber()); break;
            case 8: s.insert(at, bytes(6)); break;
        }
    }
    return s;
}

void Report::begin(const std::string& description) {
    ++cases_;
    lastCase = description;
}

void Report::finding(const std::string& what) {
    ++findings_;
    // Every finding counts towards the exit code, but only the first 20 are printed.
    if (findings_ <= 20) std::fprintf(stderr, "fuzz %s: finding: %s\n    case: %s\n", target_.c_str(), what.c_str(), shown(lastCase).c_str());
}

int Report::finish(const Settings& s, double seconds) const {
    std::fprintf(stderr, "fuzz %s: %lld cases in %.1f s (seed %llu), %d finding%s\n", target_.c_str(), cases_, seconds,
                static_cast<unsigned long long>(s.seed), findings_, findings_ == 1 ? "" : "s");
    return findings_ ? 1 : 0;
}

int run(const std::string& target, const Settings& s, const std::function<void(Mutator&, Report&)>& one) {
    lastTarget = target;
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(sayLastCase);
    Mutator m(s.seed);
    Report report(target);
    const auto start = std::chrono::steady_clock::now();
    // Read between cases only, so a case under way runs to its end. A case that returns before
    // begin is not counted against maxCases.
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (elapsed() < s.seconds && (s.maxCases == 0 || report.cases() < s.maxCases)) one(m, report);
    return report.finish(s, elapsed());
}

}  // namespace fuzz
