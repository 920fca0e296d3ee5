#!/usr/bin/env bash
# The command lines of both programs: --help and --version answer and end with status 0, an
# unknown option prints the usage and ends with status 2, and korvane without a display says
# on standard error what failed and why, and ends with status 1.
# Usage: command_line.sh KORVANE KORVANE_UCI
set -u
korvane=$1 uci=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs a command with its output in $work/out and $work/err; checks its status.
expect() {  # status command...
  local want=$1
  shift
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  [ "$got" -eq "$want" ] || fail "$* ended with $got, not $want: $(cat "$work/err")"
}

for program in "$korvane" "$uci"; do
  name=$(basename "$program")
  expect 0 "$program" --help
  grep -q "^Usage: $name" "$work/out" || fail "$name --help shows no usage"
  expect 0 "$program" --version
  grep -Eq "^$name [0-9]+\.[0-9]+" "$work/out" || fail "$name --version: $(cat "$work/out")"
  expect 2 "$program" --no-such-option
  grep -q "no-such-option" "$work/err" && grep -q "^Usage: $name" "$work/err" || fail "$name: no usage for an unknown option"
done
expect 2 "$korvane" --pgn
grep -q "^Usage: korvane" "$work/err" || fail "korvane --pgn without a file shows no usage"

# No display at all: nothing to show a box on, so standard error carries the message.
expect 1 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$korvane"
grep -qx "Error: Cannot open the screen: no display (DISPLAY is not set)" "$work/err" ||
  fail "no reason on standard error: $(cat "$work/err")"

if [ "$failures" -eq 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed ($failures checks)"
exit 1
