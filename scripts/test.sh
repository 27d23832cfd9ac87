#!/usr/bin/env bash
# Checks the format, then sets up, builds and runs the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

build=build/asan
# Line tables are all the sanitizers' reports need, and they halve the build's size on disk.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMV_SANITIZE=ON -DMV_BENCH=OFF \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# Tests that need a display get a private X server (see scripts/with-display.sh).
exec bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
