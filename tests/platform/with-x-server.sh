#!/bin/sh
# Runs a command with a display: the one there is, or a private Xvfb server started for it.
# Exits 77 (skipped) when there is neither.
if [ -n "$DISPLAY" ]; then exec "$@"; fi
command -v Xvfb >/dev/null 2>&1 || { echo "no display and no Xvfb: skipped"; exit 77; }
n=$(( $$ % 400 + 100 ))
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT INT TERM
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
DISPLAY=":$n" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@"
