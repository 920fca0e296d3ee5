#!/usr/bin/env bash
# Runs one fuzz target for a number of inputs, from the seed corpus in fuzz/corpus/NAME.
# New inputs go into WORK/new, a failing input into WORK (crash-..., timeout-...), the log
# into WORK/log. Prints libFuzzer's closing line; on a failure, the end of the log.
# Usage: fuzz/run-one.sh FUZZ_BUILD NAME RUNS [WORK]   (FUZZ_SEED sets the seed, default 1)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
name=$2
runs=$3
work=${4:-$build/work/$name}
options=$(awk -v t="$name" '$1 == t { for (i = 3; i <= NF; i++) printf "%s ", $i }' "$here/targets.txt")
# A small quarantine and short allocation stacks: the engine's large structures are made
# afresh for every input, and the full defaults spent more time there than in the targets.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=4}
rm -rf "$work"
mkdir -p "$work/new"
cd "$work"
# shellcheck disable=SC2086 # the options are words
if ! "$build/fuzz-$name" -runs="$runs" -seed="${FUZZ_SEED:-1}" -artifact_prefix="$work/" -print_final_stats=1 \
  $options "$work/new" "$here/corpus/$name" >log 2>&1; then
  tail -n 80 log
  echo "fuzz-$name failed; the input is in $work"
  exit 1
fi
echo "fuzz-$name: $(grep -E '^Done [0-9]+ runs' log) $(grep -E '^stat::number_of_executed_units' log)"
