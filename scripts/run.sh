#!/usr/bin/env bash
# Installs what is missing, builds the game alone (no tests, no benchmarks), and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$(nproc)" apextide
exec ./build/apextide "$@"
