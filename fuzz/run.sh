#!/usr/bin/env bash
# Builds the fuzz targets with clang in FUZZ_BUILD (default build-fuzz) and runs each for
# RUNS inputs (default 1,000,000), at most JOBS at once (default 6). Each target's new
# inputs, log and any failing input stay in FUZZ_BUILD/work/NAME.
# Usage: fuzz/run.sh [RUNS [FUZZ_BUILD [JOBS [NAME...]]]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-1000000}
build=${2:-$here/../build-fuzz}
jobs=${3:-6}
shift $(($# < 3 ? $# : 3))
compiler=$(command -v clang++-14 || command -v clang++)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
if [ $# -gt 0 ]; then names=("$@"); else mapfile -t names < <(awk '/^[a-z]/ { print $1 }' "$here/targets.txt"); fi
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} "$here/run-one.sh" "$build" {} "$runs"
