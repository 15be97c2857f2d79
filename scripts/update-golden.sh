#!/usr/bin/env bash
# Rewrites the golden files under tests/golden/ from the current build; review
# the diff (git diff tests/golden) before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target e2e_tests kivo-host morix16
MORIX_UPDATE_GOLDEN=1 build/bin/e2e_tests --gtest_filter='*ByteForByte*'
git status --short tests/golden
