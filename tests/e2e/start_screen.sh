#!/usr/bin/env bash
# Starts korvane in a copy of its run folder under a private Xvfb, takes a screenshot of the
# first screen and checks it: grey background, the header line, the player labels, the
# option panel and, when the pictures are there, a piece on each of the 32 start squares, each
# picture drawn where it belongs.
# ESC must end the program with status 0. Then the same with every picture removed: the
# texts are still there and the board area stays grey.
# Usage: start_screen.sh KORVANE RUN_FOLDER. Exits 77 (skipped) when a tool is missing.
. "$(dirname "$0")/x_session.sh"

# Runs korvane in folder $1, leaves the screenshot in $2; checks the exit after ESC.
run_korvane() {
  local folder=$1 shot=$2
  start_korvane "$folder" || return 1
  # What is missing when the first screen never completes is told by the checks.
  wait_until 60 first_screen "$shot" || keep_shot "$shot" "failed-$(basename "$shot")"
  escape_ends_korvane
}

check_texts() {
  local shot=$1 what=$2
  near_grey "$(mean "$shot" 40 40 900 300)" || fail "$what: background at (900, 300) is $(mean "$shot" 40 40 900 300), not grey"
  near_grey "$(mean "$shot" 600 13 40 8)" && fail "$what: no header line at (40, 8)"
  near_grey "$(mean "$shot" 140 95 800 520)" && fail "$what: no option panel at (800, 520)"
  for y in 135 615; do
    set -- $(mean "$shot" 80 16 600 "$y")
    [ "$3" -ge $(( $1 + 8 )) ] || fail "$what: no dark blue label at (600, $y): $*"
  done
}

# With the pictures of the run folder.
mkdir "$work/run"
cp -r "$run/." "$work/run/"
run_korvane "$work/run" "$work/shot.png" || finish
keep_shot "$work/shot.png" start-screen.png
check_texts "$work/shot.png" "with pictures"
if [ -e "$run/Board.jpg" ] && [ -e "$run/RookS.bmp" ]; then
  mapfile -t squares < <(square_means "$work/shot.png")
  [ "${#squares[@]}" -eq 64 ] || fail "could not read the board squares"
  for c in 0 1 2 3 4 5 6 7; do
    for r in 0 1 6 7; do
      # Compared with an empty square of the same colour in the same file.
      e=$(( (r + c) % 2 == (2 + c) % 2 ? 2 : 3 ))
      d=$(distance "${squares[r * 8 + c]}" "${squares[e * 8 + c]}")
      [ "$d" -ge 12 ] || fail "no piece on row $r, column $c (distance $d from an empty square)"
    done
  done
  near_grey "${squares[2 * 8]}" && fail "the board picture is missing"
  # White's view: the black rook of a8 top left is darker than the white rook of h1 bottom
  # right, both on light squares.
  set -- ${squares[0]} ${squares[63]}
  [ $(( $1 + $2 + $3 )) -lt $(( $4 + $5 + $6 - 30 )) ] || fail "black is not at the top: a8 ${squares[0]}, h1 ${squares[63]}"
  # Each picture at its place, pixel by pixel (the Wine test holds korvane.exe to the same).
  start_position_drawn "$work/shot.png" || fail "the board and pieces are not drawn as their pictures"
else
  echo "note: the run folder has no pictures; the board check is left out"
fi

# Every picture removed.
mkdir "$work/bare"
cp -r "$run/." "$work/bare/"
rm -f "$work/bare/"*.bmp "$work/bare/"*.jpg
run_korvane "$work/bare" "$work/bare.png" || finish
keep_shot "$work/bare.png" start-screen-bare.png
check_texts "$work/bare.png" "without pictures"
mapfile -t squares < <(square_means "$work/bare.png")
for i in 18 27 36 45; do
  near_grey "${squares[i]}" || fail "without pictures the board area at square $i is ${squares[i]}, not grey"
done
# The rank digits are drawn even without the board picture.
near_grey "$(mean "$work/bare.png" 16 400 17 170)" && fail "no rank digits at x 19"

finish
