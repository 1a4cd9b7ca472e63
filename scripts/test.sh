#!/usr/bin/env bash
# Builds and runs every test twice: a Release build, then an
# AddressSanitizer + UndefinedBehaviorSanitizer build with leak checks on
# (third-party libraries' own leaks are named in scripts/lsan.supp). The fuzz
# targets run for a bounded time in both; FUZZ_SECONDS=N runs them longer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
jobs=$(nproc)
scripts/build.sh release
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
scripts/build.sh asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
in_process_gl='^(Renderer|ModelLineup|TargetModels|WindowedPlay|InputCommands)\.|^GoldenState\.DrawnFrames'
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 600 -E "$in_process_gl")
# The in-process drawing tests run without leak checks: LeakSanitizer's own tracer crashes at
# exit while the software GL driver's threads are still up. Drawn runs of the whole program
# (the end-to-end screenshot and window checks) stay under leak checks above.
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 600 -R "$in_process_gl")
