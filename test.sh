#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test: once in the release build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and once cross-built for Windows under Wine.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The Windows build (build-windows/, its Wine prefix inside it, made by the first test).
start=$SECONDS
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# A test that fails under Wine runs once more: a fresh prefix's first run has once lost a
# process at its start, with no output from the program (never seen on the second run).
ctest --preset windows -j "$jobs" --repeat until-pass:2
echo "The Windows part took $((SECONDS - start)) s"
