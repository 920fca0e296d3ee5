#!/bin/sh
# Runs a command with a display: the one there is, or a private Xvfb server started for it.
# Exits 77 (skipped) when there is neither.
if [ -n "$DISPLAY" ]; then exec "$@"; fi
command -v Xvfb >/dev/null 2>&1 || { echo "no display and no Xvfb: skipped"; exit 77; }
# Xvfb picks a free display itself and writes its number once it accepts clients (a guessed
# number can collide with another test's server started at the same moment); -noreset keeps it
# from resetting when its last client leaves, when a client that connects just then fails.
numberfile=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numberfile"' EXIT INT TERM
i=0
while [ ! -s "$numberfile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
n=$(head -n 1 "$numberfile")
[ -n "$n" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$n" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@"
