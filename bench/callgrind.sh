#!/bin/sh
# Instructions per node of the UCI bench under callgrind, so that every speed change is
# measured the same way: the whole run (start-up included), divided by the bench's node total.
#
#   bench/callgrind.sh [binary] [depth]
#
# binary defaults to build/korvane-uci, depth to the bench's own (8; a full run takes some
# minutes, depth 6 serves for quick comparisons). The callgrind profile is kept in
# $CALLGRIND_OUT (default: a temporary file) for callgrind_annotate.
set -eu
binary=${1:-build/korvane-uci}
depth=${2:-}
out=${CALLGRIND_OUT:-$(mktemp /tmp/korvane-callgrind.XXXXXX)}
log=$(mktemp /tmp/korvane-callgrind-log.XXXXXX)
trap 'rm -f "$log"' EXIT

command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
[ -x "$binary" ] || { echo "no executable $binary" >&2; exit 1; }

# shellcheck disable=SC2086
valgrind --tool=callgrind --callgrind-out-file="$out" "$binary" bench $depth >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }

instructions=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
nodes=$(sed -n 's/^Nodes searched: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
[ -n "$instructions" ] && [ -n "$nodes" ] && [ "$nodes" -gt 0 ] ||
    { echo "could not read the instruction or node count" >&2; cat "$log" >&2; exit 1; }

echo "nodes:             $nodes"
echo "instructions:      $instructions"
awk -v i="$instructions" -v n="$nodes" 'BEGIN { printf "instructions/node: %.1f\n", i / n }'
echo "profile:           $out"
