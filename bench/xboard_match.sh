#!/usr/bin/env bash
# korvane-uci through PolyGlot in XBoard against Fairy-Max, each XBoard on its own Xvfb
# display, several at once; counts the games lost on time. A benchmark, not a test.
#
#   bench/xboard_match.sh [-e ENGINE] [-o OUTDIR] [-j JOBS] [-d DISPLAY] CONTROL GAMES [CONTROL GAMES ...]
#   bench/xboard_match.sh -s [-o OUTDIR]     (only the figures of the games in OUTDIR)
#
# CONTROL is SECONDS (sudden death), MIN+INC (minutes and increment in seconds) or
# MOVES/SECONDS (that many moves in that many seconds, repeating). GAMES per control are
# split over JOBS XBoard instances per control (default 2), colours alternating. The X
# displays are numbered from DISPLAY on (default: a random number from 200). XBOARD_OPTIONS in
# the environment adds XBoard options (e.g. -noGUI).
# Example: bench/xboard_match.sh 10 20 20 20 1+0 20 40/20 20
# Needs xboard, polyglot, fairymax and xvfb (Debian packages).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
engine="$here/build/korvane-uci"
out="$here/build/xboard-match"
jobs=2
display=$((200 + RANDOM % 300))
summary_only=0
while getopts "e:o:j:d:s" opt; do
    case $opt in
        e) engine="$(realpath "$OPTARG")" ;;
        o) out="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        d) display="$OPTARG" ;;
        s) summary_only=1 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $summary_only = 0 ] && { [ $# -lt 2 ] || [ $(($# % 2)) -ne 0 ]; }; then
    sed -n '5,14p' "$0"
    exit 2
fi
export PATH="/usr/games:$PATH"
[ $summary_only = 1 ] || "$here/scripts/setup.sh" "$here/scripts/bench-packages.txt"
[ $summary_only = 1 ] || for tool in xboard polyglot fairymax Xvfb; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ $summary_only = 1 ] || [ -x "$engine" ] || { echo "no engine at $engine" >&2; exit 2; }
mkdir -p "$out"

# XBoard options of a control.
control_options() {
    case $1 in
        */*) echo "-mps ${1%/*} -tc 0:${1#*/}" ;;
        *+*) echo "-tc ${1%+*} -inc ${1#*+}" ;;
        *) echo "-tc 0:$1 -inc 0" ;;
    esac
}

# One XBoard with its own display and home; korvane-uci is the first engine. XBoard is not
# asked to call the flag (with -autoflag Fairy-Max often never answers its first move): the
# clocks are read from XBoard's debug output instead, where a move that takes longer than the
# clock it was given is a loss on time.
run_job() {
    local dir=$1 games=$2 control=$3 display=$4
    mkdir -p "$dir"
    rm -f "$dir"/games.pgn "$dir"/debug*.txt "$dir"/xboard*.log
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    sleep 1
    # A sudden-death game lasts no longer than both clocks; a repeating control is given five
    # periods. A hung XBoard does not hold the run up beyond that.
    local seconds
    case $control in
        */*) seconds=$((10 * ${control#*/} + 60)) ;;
        *+*) seconds=$((120 * ${control%+*} + 400 * ${control#*+} + 60)) ;;
        *) seconds=$((2 * control + 60)) ;;
    esac
    # XBoard ends the match when an engine fails; it starts again for the games still to play.
    local played=0 attempt
    for attempt in 1 2 3 4 5 6; do
        local left=$((games - played))
        [ $left -gt 0 ] || break
        left=$((left + left % 2))
        (cd "$dir" && HOME="$dir" DISPLAY=":$display" exec timeout $((left * seconds)) xboard \
            -fcp "polyglot -noini -ec $engine" -scp fairymax \
            -mg "$left" $(control_options "$control") -xponder ${XBOARD_OPTIONS:-} \
            -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/debug-$attempt.txt" \
            -xexit -saveSettingsOnExit false -popupExitMessage false >"$dir/xboard-$attempt.log" 2>&1) &
        local xboard=$!
        # An XBoard that has written nothing for two minutes hangs (after an engine failed).
        while kill -0 $xboard 2>/dev/null; do
            sleep 5
            local log="$dir/debug-$attempt.txt"
            if [ -f "$log" ] && [ $(($(date +%s) - $(stat -c %Y "$log"))) -gt 120 ]; then
                kill $xboard 2>/dev/null || true
            fi
        done
        wait $xboard 2>/dev/null || true
        # A game XBoard abandoned (result "*") is played again.
        played=$(grep '^\[Result ' "$dir/games.pgn" 2>/dev/null | grep -vc '"\*"' || true)
    done
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
}

pids=()
while [ $# -gt 0 ]; do
    control=$1 total=$2
    shift 2
    per=$(((total + jobs - 1) / jobs))
    per=$((per + per % 2))  # even, so both engines have White as often
    for j in $(seq 1 "$jobs"); do
        run_job "$out/${control//\//_in_}-$j" "$per" "$control" "$display" &
        pids+=($!)
        display=$((display + 1))
    done
done
for p in "${pids[@]}"; do wait "$p"; done

# The figures per control: games, Korvane's score, its losses on time and the least clock it
# had left after a move (XBoard's clock before the move, less the time to the answer).
printf "%-8s %6s %5s %5s %5s %10s %16s\n" control games won drawn lost time-losses least-left-s
for dir in "$out"/*-1; do
    control=$(basename "${dir%-1}")
    clocks=$(cat "${dir%-1}"-*/debug*.txt 2>/dev/null | awk '
        /New game \(/ { losses += lost; lost = 0; sent = "" }
        / >first : time -?[0-9]+$/ { clock = $NF * 10 }
        / >first : (usermove|go)/ { sent = $1 }
        / <first : move / && sent != "" {
            left = clock - ($1 - sent); sent = ""
            if (least == "" || left < least) least = left
            if (left < 0) lost = 1
        }
        END { losses += lost; if (least == "") print 0, "-"; else printf "%d %.2f\n", losses, least / 1000 }')
    cat "${dir%-1}"-*/games.pgn 2>/dev/null | awk -v control="${control//_in_//}" -v clocks="$clocks" '
        /^\[White "/ { korvaneWhite = ($0 ~ /Korvane/) }
        /^\[Result "/ {
            r = $2; gsub(/[]"]/, "", r)
            if (r == "*") next
            games++
            if (r == "1/2-1/2") drawn++
            else if ((r == "1-0") == korvaneWhite) won++
            else lost++
        }
        END { split(clocks, c, " "); printf "%-8s %6d %5d %5d %5d %10d %16s\n", control, games, won, drawn, lost, c[1], c[2] }'
done
