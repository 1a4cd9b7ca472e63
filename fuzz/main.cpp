// apex_fuzz script|save [--seconds S] [--cases N] [--seed N]
// FUZZ_SECONDS in the environment overrides --seconds (a longer run on demand).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/Fuzz.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: apex_fuzz script|save [--seconds S] [--cases N] [--seed N]\n", stderr);
        return 2;
    }
    if (argc % 2 != 0) {
        std::fputs("apex_fuzz: each option needs its value\n", stderr);
        return 2;
    }
    fuzz::Settings s;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds") s.seconds = std::atof(argv[i + 1]);
        else if (a == "--cases") s.maxCases = std::atoll(argv[i + 1]);
        else if (a == "--seed") s.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "apex_fuzz: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    // Set, it wins over --seconds: the test command's runs lengthen on demand.
    if (const char* env = std::getenv("FUZZ_SECONDS"); env && *env) s.seconds = std::atof(env);
    const std::string target = argv[1];
    if (target == "script") return fuzz::fuzzScripts(s);
    if (target == "save") return fuzz::fuzzSaves(s);
    std::fprintf(stderr, "apex_fuzz: unknown target '%s' (script or save)\n", target.c_str());
    return 2;
}
