#!/usr/bin/env bash
# korvane on a 1920 x 1200 screen under a private Xvfb: with --window its window is smaller
# than the screen and shows the board scaled; without it the window fills the screen. A
# --pgn file that cannot be written is told once, on standard error and on the screen, and
# the game goes on without waiting for anyone.
# Usage: window.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
XVFB_SCREEN=1920x1200x24
. "$(dirname "$0")/x_session.sh"

# Waits for the game to run in korvane's window (w h x y, read anew with each screenshot);
# the screenshot, in the picture's 1024 x 768 pixels, is left in $work/window.png.
game_in_window() {
  game_runs 90 "$work/window.png" "$1" && return 0
  fail "the game did not start${w:+ in the window ${w}x${h}+${x}+${y}}"
  return 1
}

start_korvane "" --window || finish
if game_in_window window.png; then
  keep_shot "$work/screen.png" window.png
  window_smaller_than 1920 1200
  # The board shows in it: the empty light square a6.
  set -- $(mean "$work/window.png" 16 16 67 290)
  [ "$1" -gt 150 ] && [ "$1" -gt "$3" ] || fail "no board square in the window: $*"
fi
escape_ends_korvane

start_korvane "" || finish
if game_in_window window-full.png; then
  [ "$w" -eq 1920 ] && [ "$h" -eq 1200 ] || fail "without --window the window is ${w}x${h}, not the screen"
fi
escape_ends_korvane

# A folder that does not exist: told once, on standard error and in a red line at the top of
# the screen, with no box to click away: the game goes on at once, SIGTERM ends it, and no
# process of korvane's stays.
bad_pgn="$work/no/such/folder/games.pgn"
error_box() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Error".*/\1/p' | head -1; }
# The notice's line (40, 30, 500 x 14 of the picture): red above the grey.
notice_shown() {
  set -- $(mean "$work/window.png" 500 14 40 30)
  [ $(($1 - $2)) -ge 10 ] && [ $(($1 - $3)) -ge 10 ]
}
start_korvane "" --window --pgn "$bad_pgn" || finish
if game_in_window window-notice.png; then
  notice_shown || fail "no notice at the top of the screen"
  keep_shot "$work/screen.png" window-notice.png
fi
grep -q "^korvane: Cannot keep the games in $bad_pgn: No such file or directory$" "$work/korvane.log" ||
  fail "standard error does not name the file and why: $(cat "$work/korvane.log")"
[ "$(grep -c 'Cannot keep the games' "$work/korvane.log")" -eq 1 ] || fail "the message came more than once"
[ -z "$(error_box)" ] || fail "a message box waits to be clicked away"
children=$(pgrep -P "$program")
[ -z "$children" ] || fail "korvane runs other processes: $(ps -o pid,args -p "$children" | tail -n +2)"
kill -TERM "$program"
status=""
wait_until 30 korvane_ended
[ "$status" = 0 ] || fail "SIGTERM did not end korvane with status 0 (${status:-still running})"
[ -e "$work/no" ] && fail "something was created for the unwritable file"
finish
