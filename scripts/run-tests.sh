#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: once as
# built for use (with the benchmarks, so that they keep building), once with
# AddressSanitizer and UndefinedBehaviorSanitizer.  Each build type has its
# own folder, so nothing is reconfigured and built again between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMORIX_SANITIZE=ON -DMORIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
