#!/usr/bin/env bash
# korvane under a private Xvfb with damaged surroundings: Menue.bmp a link to /dev/zero and
# Cursor.bmp a FIFO must not hold up or flood start-up (the first screen within 30 s, memory
# near the table's size); under an address-space limit of 2,000,000 kB korvane must run.
# Both times ESC must end it with status 0.
# Usage: damaged_files.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"

folder="$work/damaged"
mkdir -p "$folder"
cp -r "$run/." "$folder/"
rm -f "$folder/Menue.bmp" "$folder/Cursor.bmp"
ln -s /dev/zero "$folder/Menue.bmp"
mkfifo "$folder/Cursor.bmp"
start_korvane "$folder" || finish
game_runs 30 "$work/now.png" damaged-pictures.png || fail "no first screen within 30 s with Menue.bmp -> /dev/zero and Cursor.bmp a FIFO"
keep_shot "$work/now.png" damaged-pictures.png
# The table is at most 1 GiB; a picture read without end grew by gigabytes in seconds.
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$program/status" 2>/dev/null)
[ -n "$rss" ] && [ "$rss" -lt 1600000 ] || fail "resident memory $rss kB after the first screen"
escape_ends_korvane

rm -rf "$folder"
# A sanitizer build reserves terabytes of address space for its shadow memory at start.
if ldd "$korvane" 2>/dev/null | grep -q libasan; then echo "the address-space limit is not tried on a sanitizer build"; finish; fi
ulimit -v 2000000
start_korvane || finish
game_runs 60 "$work/now.png" address-limit.png || fail "no first screen under ulimit -v 2000000"
kill -0 "$program" 2>/dev/null || { fail "korvane ended under ulimit -v 2000000"; cat "$work/korvane.log"; }
escape_ends_korvane
finish
