#!/usr/bin/env bash
# Configures and builds one tree: build.sh [release|asan]; JOBS=N limits the parallel jobs
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${JOBS:-$(nproc)}
case "$kind" in
  release) cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
           ninja -C build -j "$jobs" ;;
  asan)    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAPEX_SANITIZE=ON -DAPEX_BENCH=OFF >/dev/null
           ninja -C build-asan -j "$jobs" apex_tests apextide apex_fuzz ;;
  *) echo "build.sh: unknown build '$kind' (release or asan)" >&2; exit 2 ;;
esac
